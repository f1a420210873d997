#pragma once

#include "base/Async.h"
#include "base/HostError.h"

#include <QJsonValue>
#include <QString>

#include <functional>

namespace parlora {

class SettingsStore;

// What a shortcut change came to: ok, or refused with `reason` "taken".
struct ShortcutChoice {
    bool ok = true;
    QString reason;

    static ShortcutChoice taken() { return { false, QStringLiteral("taken") }; }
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

    virtual ~DesktopAdapter() = default;

    virtual SettingsStore &storage() = 0;
    virtual void copyText(const QString &text, Callback<Done, HostError> done) = 0;
    // Yields true at once: the desktop asks for the microphone itself when recording starts.
    virtual void ensureMicPermission(Callback<bool, HostError> done) = 0;
    virtual Shortcuts &shortcuts() = 0;
    // `updates` joins with the update banner.

    // The events the window exchanges with the pill window.
    virtual Result<ListenerId, HostError> listen(const QString &event, EventHandler handler) = 0;
    virtual void stopListening(ListenerId id) = 0;
    virtual void emitEvent(const QString &event, const QJsonValue &payload) = 0;
};

} // namespace parlora
