#pragma once

#include "ui/core/errors/Error.h"

namespace parlora {

// The one sentence the user sees for an error.
QString userMessage(const Error &error);

// True when the service no longer accepts the stored token.
bool isUnauthorized(const Error &error);

} // namespace parlora
