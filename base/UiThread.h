#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>

namespace parlora {

// Runs `work` on the application's thread and waits for its result, from a worker thread. Gives up
// (yields nothing) as soon as `abandon` is requested, so that a worker never holds up the
// application's exit while the application's thread no longer runs its event loop. `work` must own
// what it uses: once given up, the worker's frame is gone, and the queued call then skips `work`.
template <typename Work>
auto callOnUiThread(Work work, std::stop_token abandon) -> std::optional<std::invoke_result_t<Work>>
{
    using Value = std::invoke_result_t<Work>;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return std::nullopt;
    if (QThread::currentThread() == app->thread())
        return work();
    if (abandon.stop_requested())
        return std::nullopt;

    struct Call {
        std::mutex mutex;
        std::condition_variable_any done;
        std::optional<Value> value;
    };
    auto call = std::make_shared<Call>();
    QMetaObject::invokeMethod(
        app,
        [call, abandon, work = std::move(work)]() mutable {
            if (abandon.stop_requested())
                return;
            Value value = work();
            const std::lock_guard lock(call->mutex);
            call->value.emplace(std::move(value));
            call->done.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock lock(call->mutex);
    if (!call->done.wait(lock, abandon, [&call] { return call->value.has_value(); }))
        return std::nullopt;
    return std::move(call->value);
}

} // namespace parlora
