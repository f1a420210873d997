#pragma once

#include <string>
#include <string_view>

namespace parlora::service {

// ASCII case folding: emails, media types, codes and recognised words are compared this way.
std::string asciiLower(std::string_view text);

// Without leading and trailing white space.
std::string trimmed(std::string_view text);

} // namespace parlora::service
