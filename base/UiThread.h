#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

namespace parlora {

// Runs `work` on the application's thread and waits for its result, from a worker thread. Gives up
// (yields nothing) once `abandon` is set, so that a worker never holds up the application's exit
// while the application's thread no longer runs its event loop.
template <typename Work>
auto callOnUiThread(Work work, const std::atomic_bool &abandon) -> std::optional<std::invoke_result_t<Work>>
{
    using Value = std::invoke_result_t<Work>;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return std::nullopt;
    if (QThread::currentThread() == app->thread())
        return work();

    struct Call {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Value> value;
    };
    auto call = std::make_shared<Call>();
    QMetaObject::invokeMethod(
        app,
        [call, work = std::move(work)]() mutable {
            Value value = work();
            const std::lock_guard lock(call->mutex);
            call->value.emplace(std::move(value));
            call->done.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock lock(call->mutex);
    while (!call->value) {
        if (abandon)
            return std::nullopt;
        call->done.wait_for(lock, std::chrono::milliseconds(20));
    }
    return std::move(call->value);
}

} // namespace parlora
