#pragma once

#include "ui/core/recording/DictationPhase.h"

#include <QtGlobal>

#include <functional>
#include <optional>

namespace parlora {

// Turns presses and releases of the shortcut into start and stop: a press starts; a release at
// least 300 ms later stops (hold); a quicker release leaves it recording until the next press
// (tap).
class GestureTracker
{
public:
    enum class Action { None, Start, Stop };
    using Clock = std::function<qint64()>; // milliseconds

    static constexpr qint64 holdMilliseconds = 300;

    // The clock defaults to a monotonic one: a wall-clock jump must not turn a tap into a hold.
    explicit GestureTracker(Clock clock = {});

    Action pressed(DictationPhase phase);
    Action released(DictationPhase phase);

private:
    Clock m_clock;
    std::optional<qint64> m_pressedAt;
};

} // namespace parlora
