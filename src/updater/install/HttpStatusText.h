#pragma once

#include <QString>

namespace parlora::updater {

// The status code with its standard reason phrase, "404 Not Found"; the code alone when the code
// has none. HTTP/2 sends no phrase, so the server's own cannot be used.
QString httpStatusText(int status);

} // namespace parlora::updater
