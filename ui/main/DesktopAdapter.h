#pragma once

#include "base/Async.h"
#include "base/HostError.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace parlora {

class CuePlayer;
class KeptClipStore;
class Microphones;
class SettingsStore;

// What a shortcut change came to: ok, or refused with `reason` "taken".
struct ShortcutChoice {
    bool ok = true;
    QString reason;

    static ShortcutChoice taken() { return { false, QStringLiteral("taken") }; }
};

// The update service, for the update banner.
class DesktopUpdates : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The version of the pending update, or none.
    virtual void pending(Callback<std::optional<QString>, HostError> done) = 0;
    // Completes when the host answers without failure, none pending included; a successful
    // installation restarts the program instead.
    virtual void install(Callback<Done, HostError> done) = 0;

signals:
    // Each time a check finds an update.
    void available(const QString &version);
};

// Everything the main window's screens may ask of the host, and what the host and the pill window
// tell them. Answers and signals come on the window's thread, never inside the call that caused
// them.
class DesktopAdapter : public QObject
{
    Q_OBJECT

public:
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
        // Whether shortcuts are shown with the Mac key names.
        virtual bool mac() const = 0;
        // The stored shortcut when it is in the catalog, else the default.
        virtual QString current() const = 0;
        // Never fails: no answer from the pill counts as ok.
        virtual void choose(const QString &accelerator, std::function<void(ShortcutChoice)> done) = 0;
        // How the desktop itself names the keys it binds for `accelerator` (they may differ from
        // it: the desktop has the last word); empty where the desktop binds no shortcut itself.
        virtual QString desktopTrigger(const QString &accelerator) const = 0;
        virtual Autostart &autostart() = 0;
    };

    using QObject::QObject;

    virtual SettingsStore &storage() = 0;
    // Clips that failed to go through, shared with the pill window's dictations.
    virtual KeptClipStore &keptClips() = 0;
    virtual Microphones &microphones() = 0;
    virtual CuePlayer &cues() = 0;
    virtual void copyText(const QString &text, Callback<Done, HostError> done) = 0;
    // Yields true at once: the desktop asks for the microphone itself when recording starts.
    virtual void ensureMicPermission(Callback<bool, HostError> done) = 0;
    virtual Shortcuts &shortcuts() = 0;
    virtual DesktopUpdates &updates() = 0;
    // Tells the pill window that the stored shortcut changed; it answers with shortcutTakenUp.
    virtual void announceShortcutChanged() = 0;

signals:
    // The pill window's outcome of taking up the stored shortcut.
    void shortcutTakenUp(const QString &accelerator, bool ok);
    // The desktop bound a shortcut, or its settings changed one.
    void desktopTriggerChanged();
    // A dictation found the token of this account no longer taken.
    void sessionExpired(const QString &account);
    // The pill window kept a clip that failed to go through.
    void keptClipsChanged();
};

} // namespace parlora
