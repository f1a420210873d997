#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

namespace parlora::host {

enum class HandOver {
    // The running copy of our own user's has the launch message.
    Done,
    // Nothing listens at the path (no socket file, or a stale one).
    NobodyListening,
    // Anything else: another user's server, no permission, a full or stuck peer (logged).
    Failed,
};

// Connects to the instance socket at `socketPath` and sends `message`, unless the peer is
// another user's. Plain system calls, so that it runs before any Qt application exists; each
// step waits at most `patience`.
HandOver handOverLaunch(const QString &socketPath, const QByteArray &message, std::chrono::milliseconds patience);

} // namespace parlora::host
