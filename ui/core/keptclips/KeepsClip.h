#pragma once

#include "ui/core/errors/Error.h"

namespace parlora {

// Whether a transcription that failed with `error` keeps its clip to be sent again: only when the
// same clip may well go through later (no answer from the service, a server error, the weekly
// quota used up), never when the service refused the clip itself or the session.
bool keepsClip(const Error &error);

} // namespace parlora
