/*
 * Walks a fixed list of formats in order of preference and returns the first one the caller's
 * predicate accepts, so the order of the list settles the choice.
 */
#include "ui/core/audio/MimeType.h"

#include <algorithm>

namespace parlora {

const QStringList &preferredMimeTypes()
{
    static const QStringList types { QStringLiteral("audio/webm;codecs=opus"), QStringLiteral("audio/webm"),
        QStringLiteral("audio/mp4") };
    return types;
}

QString pickMimeType(const std::function<bool(const QString &)> &isSupported)
{
    const auto &types = preferredMimeTypes();
    const auto found = std::find_if(types.begin(), types.end(), isSupported);
    return found == types.end() ? QString() : *found;
}

} // namespace parlora
