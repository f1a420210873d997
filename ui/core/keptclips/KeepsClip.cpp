/*
 * Judges a failure by the service's status and code; an error that is not an ApiError does not
 * keep the clip.
 */
#include "ui/core/keptclips/KeepsClip.h"

namespace parlora {

bool keepsClip(const Error &error)
{
    const auto *api = std::get_if<ApiError>(&error);
    if (!api)
        return false;
    const bool noAnswer = api->status == 0;
    return noAnswer || api->status >= 500 || api->code == QLatin1String("quota_exceeded");
}

} // namespace parlora
