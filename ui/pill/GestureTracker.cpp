/*
 * Decides from the dictation phase and the key times whether a shortcut event starts or stops a
 * dictation. Only a press while idle leaves a time behind for the release to measure.
 */
#include "ui/pill/GestureTracker.h"

namespace parlora {

GestureTracker::Action GestureTracker::pressed(DictationPhase phase, qint64 at)
{
    if (phase == DictationPhase::Idle) {
        m_pressedAt = at;
        return Action::Start;
    }
    m_pressedAt.reset();
    return phase == DictationPhase::Recording ? Action::Stop : Action::None;
}

GestureTracker::Action GestureTracker::released(DictationPhase phase, qint64 at)
{
    // Pressed at 1000, a release at 1299 is a tap and one at 1300 a hold; with no stored press
    // time it is never a hold.
    const bool hold = m_pressedAt && at - *m_pressedAt >= holdMilliseconds;
    m_pressedAt.reset();
    return hold && phase == DictationPhase::Recording ? Action::Stop : Action::None;
}

} // namespace parlora
