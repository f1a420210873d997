/*
 * Turns PulseAudio's source events into the changed() signal. The constructor connects and starts
 * libpulse's thread; once the connection is ready, onState subscribes, and onEvent then passes
 * source events to the owner's thread. Without a sound server the object stays usable but silent.
 */
#include "ui/core/audio/InputChanges.h"
#include "ui/core/audio/Logging.h"

#include <pulse/pulseaudio.h>

namespace parlora {

// A connection of its own on libpulse's thread, subscribed to the server's sources.
struct InputChanges::Watch {
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    InputChanges *owner = nullptr;

    static void onEvent(pa_context *, pa_subscription_event_type_t type, uint32_t, void *user)
    {
        if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SOURCE)
            return;
        auto *owner = static_cast<Watch *>(user)->owner;
        // This runs on libpulse's thread, so the signal is queued to the owner's; a call still
        // pending when the owner is destroyed is dropped.
        QMetaObject::invokeMethod(
            owner, [owner] { emit owner->changed(); }, Qt::QueuedConnection);
    }

    static void onState(pa_context *context, void *user)
    {
        // Called for each state on the way; subscribing works only once the context is ready.
        if (pa_context_get_state(context) != PA_CONTEXT_READY)
            return;
        pa_context_set_subscribe_callback(context, &Watch::onEvent, user);
        if (pa_operation *operation = pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SOURCE, nullptr, nullptr))
            pa_operation_unref(operation);
    }
};

InputChanges::InputChanges(QObject *parent) : QObject(parent), m_watch(std::make_unique<Watch>())
{
    m_watch->owner = this;
    m_watch->loop = pa_threaded_mainloop_new();
    if (!m_watch->loop)
        return;
    m_watch->context = pa_context_new(pa_threaded_mainloop_get_api(m_watch->loop), "Parlora microphone list");
    if (!m_watch->context)
        return;
    // Set before connecting, so the ready state can't be missed.
    pa_context_set_state_callback(m_watch->context, &Watch::onState, m_watch.get());
    if (pa_context_connect(m_watch->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
        || pa_threaded_mainloop_start(m_watch->loop) < 0)
        qCInfo(lcAudio) << "the microphone list won't follow devices: no sound server";
}

InputChanges::~InputChanges()
{
    // Once the thread has stopped no callback can run, so the context can be released without the
    // loop's lock. The loop goes last because the context uses it.
    if (m_watch->loop)
        pa_threaded_mainloop_stop(m_watch->loop);
    if (m_watch->context) {
        pa_context_disconnect(m_watch->context);
        pa_context_unref(m_watch->context);
    }
    if (m_watch->loop)
        pa_threaded_mainloop_free(m_watch->loop);
}

} // namespace parlora
