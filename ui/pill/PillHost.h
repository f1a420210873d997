#pragma once

#include "base/Async.h"
#include "base/DictationAction.h"
#include "base/HostError.h"
#include "base/KeyEvent.h"
#include "base/PasteChord.h"
#include "base/ShortcutRole.h"

#include <QObject>
#include <QString>

#include <functional>

namespace parlora {

// Everything the pill window's page may ask of the host, and what the host tells it. The host's
// answers and signals come on the page's thread, never inside the call that caused them.
class PillHost : public QObject
{
    Q_OBJECT

public:
    using ShortcutHandler = std::function<void(KeyEvent)>;

    using QObject::QObject;

    // Whether texts name the Mac keys.
    virtual bool mac() const = 0;
    // Fails when the combination is taken or refused.
    virtual void registerShortcut(
        ShortcutRole role, const QString &accelerator, ShortcutHandler handler, Callback<Done, HostError> done)
        = 0;
    virtual void unregisterShortcut(const QString &accelerator, Callback<Done, HostError> done) = 0;
    // Places the pill near the bottom of the primary monitor, then shows it without taking focus.
    virtual void show(Callback<Done, HostError> done) = 0;
    virtual void hide() = 0;
    // The pill's text.
    virtual void render(const QString &text) = 0;
    // Types the text into the focused application; fails with the host's error and the keys that
    // paste by hand there.
    virtual void paste(const QString &text, Callback<Done, PasteFailure> done) = 0;
    virtual void copy(const QString &text, Callback<Done, HostError> done) = 0;
    virtual void openMain() = 0;
    virtual void rememberFocus(Callback<Done, HostError> done) = 0;

    // Told to the main window: the outcome of taking up the stored shortcut, a token the service
    // no longer takes (named by its account key), a clip kept or sent.
    virtual void announceShortcut(const QString &accelerator, bool ok) = 0;
    virtual void announceSessionExpired(const QString &account) = 0;
    virtual void announceKeptClipsChanged() = 0;

signals:
    // A later launch, or a key the desktop binds itself, asks for a dictation action.
    void dictationRequested(parlora::DictationAction action);
    // The main window has stored another shortcut.
    void shortcutChanged();
};

} // namespace parlora
