/*
 * Numbers the choices and counts those still unanswered, so that only the latest one can turn the
 * switch back. From off, choosing on and then off sends two; if the first succeeds and the second
 * fails, m_held is on and the switch ends on.
 */
#include "ui/main/OptimisticSwitch.h"

#include "base/Async.h"

namespace parlora {

OptimisticSwitch::OptimisticSwitch(bool initial, Send send, QObject *parent)
    : QObject(parent), m_send(std::move(send)), m_value(initial), m_held(initial)
{ }

void OptimisticSwitch::loaded(bool value)
{
    if (m_chosen)
        return;
    m_held = value;
    show(value);
}

void OptimisticSwitch::choose(bool on)
{
    // Set even when the choice equals the value shown.
    m_chosen = true;
    if (on == m_value)
        return;
    const quint64 choice = ++m_latest;
    ++m_sending;
    show(on);
    m_send(on, whenAlive(this, [this, on, choice](bool ok) {
        --m_sending;
        if (ok)
            m_held = on;
        if (choice == m_latest)
            m_latestFailed = !ok;
        // Once every answer is in, a failed latest choice shows what the outside holds.
        if (m_sending == 0 && m_latestFailed)
            show(m_held);
    }));
}

void OptimisticSwitch::show(bool value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
}

} // namespace parlora
