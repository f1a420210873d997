#include "base/Async.h"
#include "ui/core/audio/DefaultInputDevice.h"
#include "ui/core/audio/Logging.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QMediaDevices>
#include <QThreadPool>

#include <memory>
#include <optional>

#include <pulse/pulseaudio.h>

namespace parlora {

namespace {

// A sound server that does not answer must not keep the microphone request waiting.
constexpr int answerTimeoutMs = 2000;

struct MainloopDeleter {
    void operator()(pa_mainloop *loop) const { pa_mainloop_free(loop); }
};

struct ContextDeleter {
    void operator()(pa_context *context) const
    {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};

// The name of the server's default source, asked with a blocking round trip; run off the page
// thread.
std::optional<QByteArray> pulseDefaultSourceName()
{
    std::unique_ptr<pa_mainloop, MainloopDeleter> loop(pa_mainloop_new());
    if (!loop)
        return std::nullopt;
    std::unique_ptr<pa_context, ContextDeleter> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "Parlora microphone lookup"));
    if (!context || pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return std::nullopt;

    struct Answer {
        std::optional<QByteArray> name;
        bool received = false;
    } answer;
    bool asked = false;
    QDeadlineTimer deadline(answerTimeoutMs);
    while (!answer.received && !deadline.hasExpired()) {
        const pa_context_state_t state = pa_context_get_state(context.get());
        if (!PA_CONTEXT_IS_GOOD(state))
            break;
        if (state == PA_CONTEXT_READY && !asked) {
            asked = true;
            auto onInfo = [](pa_context *, const pa_server_info *info, void *user) {
                auto *out = static_cast<Answer *>(user);
                if (info && info->default_source_name)
                    out->name = QByteArray(info->default_source_name);
                out->received = true;
            };
            pa_operation *operation = pa_context_get_server_info(context.get(), onInfo, &answer);
            if (!operation)
                break;
            pa_operation_unref(operation);
        }
        // Wakes at least every 50 ms to look at the deadline.
        pa_mainloop_prepare(loop.get(), 50'000);
        pa_mainloop_poll(loop.get());
        pa_mainloop_dispatch(loop.get());
    }
    if (!answer.received)
        qCWarning(lcAudio) << "no default source from the sound server:"
                           << pa_strerror(pa_context_errno(context.get()));
    // Let the loop retire the connection's I/O events before it is freed; freeing it with
    // events still being retired trips libpulse's own consistency check.
    context.reset();
    pa_mainloop_iterate(loop.get(), 0, nullptr);
    return answer.name;
}

QAudioDevice inputNamed(const std::optional<QByteArray> &name)
{
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    if (name) {
        for (const QAudioDevice &device : inputs) {
            if (device.id() == *name)
                return device;
        }
    }
    return QMediaDevices::defaultAudioInput();
}

} // namespace

void findDefaultInputDevice(std::function<void(QAudioDevice)> done)
{
    // Qt's device list belongs to the requesting thread: the answer goes back to its loop.
    std::function<void(std::optional<QByteArray>)> answer = whenAlive(QAbstractEventDispatcher::instance(),
        [done = std::move(done)](const std::optional<QByteArray> &name) { done(inputNamed(name)); });
    QThreadPool::globalInstance()->start([answer] { answer(pulseDefaultSourceName()); });
}

} // namespace parlora
