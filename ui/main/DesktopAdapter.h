#pragma once

#include "base/Async.h"
#include "base/HostError.h"

#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace parlora {

class KeptClipStore;
class SettingsStore;

// What a shortcut change came to: ok, or refused with `reason` "taken".
struct ShortcutChoice {
    bool ok = true;
    QString reason;

    static ShortcutChoice taken() { return { false, QStringLiteral("taken") }; }
};

// Listening that ends when this object goes, so that no listener outlives its owner.
class Subscription
{
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> end) : m_end(std::move(end)) { }
    Subscription(Subscription &&other) noexcept : m_end(std::exchange(other.m_end, {})) { }
    Subscription &operator=(Subscription &&other) noexcept
    {
        Subscription(std::move(other)).swap(*this);
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription()
    {
        if (m_end)
            m_end();
    }

private:
    void swap(Subscription &other) noexcept { std::swap(m_end, other.m_end); }

    std::function<void()> m_end;
};

// Everything the main window's screens ask of the host. Built once when the window's contents
// start.
class DesktopAdapter
{
public:
    using EventHandler = std::function<void(const QJsonValue &payload)>;
    using ListenerId = quint64;

    // Launch at login, through the login-items service.
    class Autostart
    {
    public:
        virtual ~Autostart() = default;
        virtual void get(Callback<bool, HostError> done) = 0;
        virtual void set(bool on, Callback<Done, HostError> done) = 0;
    };

    class Shortcuts
    {
    public:
        virtual ~Shortcuts() = default;
        // Selects the desktop shortcut settings.
        static QString kind() { return QStringLiteral("desktop"); }
        // Whether shortcuts are shown with the Mac key names.
        virtual bool mac() const = 0;
        // The stored shortcut when it is in the catalog, else the default.
        virtual QString current() const = 0;
        // Never fails: no answer from the pill counts as ok.
        virtual void choose(const QString &accelerator, std::function<void(ShortcutChoice)> done) = 0;
        virtual Autostart &autostart() = 0;
    };

    // The update service, for the update banner.
    class Updates
    {
    public:
        using AvailableHandler = std::function<void(const QString &version)>;

        virtual ~Updates() = default;
        // The version of the pending update, or none.
        virtual void pending(Callback<std::optional<QString>, HostError> done) = 0;
        // Calls `handler` with each version announced until the subscription goes.
        virtual Result<Subscription, HostError> onAvailable(AvailableHandler handler) = 0;
        // Completes when the host answers without failure, none pending included; a successful
        // installation restarts the program instead.
        virtual void install(Callback<Done, HostError> done) = 0;
    };

    virtual ~DesktopAdapter() = default;

    virtual SettingsStore &storage() = 0;
    // Clips that failed to go through, shared with the pill window's dictations.
    virtual KeptClipStore &keptClips() = 0;
    virtual void copyText(const QString &text, Callback<Done, HostError> done) = 0;
    // Yields true at once: the desktop asks for the microphone itself when recording starts.
    virtual void ensureMicPermission(Callback<bool, HostError> done) = 0;
    virtual Shortcuts &shortcuts() = 0;
    virtual Updates &updates() = 0;

    // The events the window exchanges with the pill window.
    virtual Result<ListenerId, HostError> listen(const QString &event, EventHandler handler) = 0;
    virtual void stopListening(ListenerId id) = 0;
    virtual void emitEvent(const QString &event, const QJsonValue &payload) = 0;
};

} // namespace parlora
