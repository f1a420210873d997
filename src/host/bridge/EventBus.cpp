/*
 * Keeps a mutex-guarded table of listeners and delivers events to them through the bus thread's
 * event queue. Emitting only queues a delivery. The delivery collects the matching ids under the
 * lock, then fetches and runs the handlers one at a time with the lock released.
 */
#include "src/host/bridge/EventBus.h"

#include "src/host/bridge/Logging.h"

#include <QMetaObject>
#include <QMutexLocker>

#include <vector>

namespace parlora::host {

ListenerId EventBus::listen(const QString &windowLabel, const QString &event, EventHandler handler)
{
    QMutexLocker lock(&m_mutex);
    // Ids count up from 1 and are not handed out again, so a stale id can't remove a newer
    // listener.
    const ListenerId id = m_nextId++;
    m_listeners.emplace(id, Listener { windowLabel, event, std::move(handler) });
    return id;
}

void EventBus::stopListening(ListenerId id)
{
    QMutexLocker lock(&m_mutex);
    m_listeners.erase(id);
}

void EventBus::emitToAll(const QString &event, const QJsonValue &payload)
{
    post(std::nullopt, event, payload);
}

void EventBus::emitTo(const QString &windowLabel, const QString &event, const QJsonValue &payload)
{
    post(windowLabel, event, payload);
}

void EventBus::post(std::optional<QString> windowLabel, const QString &event, const QJsonValue &payload)
{
    QMetaObject::invokeMethod(
        this, [this, windowLabel = std::move(windowLabel), event, payload] { deliver(windowLabel, event, payload); },
        Qt::QueuedConnection);
}

void EventBus::deliver(const std::optional<QString> &windowLabel, const QString &event, const QJsonValue &payload)
{
    // The audience is settled at delivery, not at emission: a listener added in between hears the
    // event, while one added by a handler during this round does not. The map is ordered by id, so
    // earlier listeners run first.
    std::vector<ListenerId> audience;
    {
        QMutexLocker lock(&m_mutex);
        for (const auto &[id, listener] : m_listeners) {
            if (listener.event == event && (!windowLabel || listener.windowLabel == *windowLabel))
                audience.push_back(id);
        }
    }
    qCDebug(lcBridge) << "event" << event << "to" << audience.size() << "listeners";
    // A handler may listen or stop listening itself, so each one is looked up again just before
    // it runs, and none runs under the lock.
    for (const ListenerId id : audience) {
        if (const auto handler = handlerOf(id))
            (*handler)(payload);
    }
}

std::optional<EventHandler> EventBus::handlerOf(ListenerId id) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_listeners.find(id);
    if (found == m_listeners.end())
        return std::nullopt;
    // Returns a copy, so that a handler may remove its own entry while it runs.
    return found->second.handler;
}

} // namespace parlora::host
