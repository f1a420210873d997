#pragma once

#include "ui/core/recording/DictationPhase.h"

#include <QtGlobal>

#include <optional>

namespace parlora {

// Turns presses and releases of the shortcut into start and stop: a press starts; a release at
// least 300 ms later stops (hold); a quicker release leaves it recording until the next press
// (tap). Times are the keys' own, in milliseconds.
class GestureTracker
{
public:
    enum class Action { None, Start, Stop };

    static constexpr qint64 holdMilliseconds = 300;

    Action pressed(DictationPhase phase, qint64 at);
    Action released(DictationPhase phase, qint64 at);

private:
    std::optional<qint64> m_pressedAt;
};

} // namespace parlora
