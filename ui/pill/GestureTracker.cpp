#include "ui/pill/GestureTracker.h"

#include <QElapsedTimer>

namespace parlora {
namespace {

qint64 monotonicMilliseconds()
{
    static const QElapsedTimer since = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return since.elapsed();
}

} // namespace

GestureTracker::GestureTracker(Clock clock) : m_clock(clock ? std::move(clock) : Clock(monotonicMilliseconds))
{ }

GestureTracker::Action GestureTracker::pressed(DictationPhase phase)
{
    if (phase == DictationPhase::Idle) {
        m_pressedAt = m_clock();
        return Action::Start;
    }
    m_pressedAt.reset();
    return phase == DictationPhase::Recording ? Action::Stop : Action::None;
}

GestureTracker::Action GestureTracker::released(DictationPhase phase)
{
    const bool hold = m_pressedAt && m_clock() - *m_pressedAt >= holdMilliseconds;
    m_pressedAt.reset();
    return hold && phase == DictationPhase::Recording ? Action::Stop : Action::None;
}

} // namespace parlora
