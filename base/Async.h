#pragma once

#include "base/Result.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>
#include <utility>

namespace parlora {

// An asynchronous operation takes a Callback as its last parameter and calls it once, from
// whichever thread finishes the work.
template <typename T, typename E>
using Callback = std::function<void(Result<T, E>)>;

// Binds a continuation to `owner`: every call is queued to the owner's thread and runs there
// only while the owner is alive, never inside the caller's own stack frame. Bind on the owner's
// thread.
template <typename Fn>
auto whenAlive(QObject *owner, Fn fn)
{
    // The owner's thread's dispatcher lives as long as that thread runs its loop, so posting to
    // it is safe even while the owner itself is being destroyed elsewhere.
    QPointer<QAbstractEventDispatcher> loop = QAbstractEventDispatcher::instance(owner->thread());
    return [guard = QPointer<QObject>(owner), loop, fn = std::move(fn)](auto &&...args) {
        if (!loop)
            return;
        QMetaObject::invokeMethod(
            loop.data(),
            [guard, fn, ... args = std::forward<decltype(args)>(args)]() mutable {
                if (guard)
                    fn(std::move(args)...);
            },
            Qt::QueuedConnection);
    };
}

} // namespace parlora
