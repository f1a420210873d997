#pragma once

#include "base/Async.h"
#include "base/HostError.h"
#include "base/KeyState.h"
#include "base/PasteChord.h"

#include <QJsonValue>
#include <QString>

#include <functional>

namespace parlora {

// Everything the dictation controller asks of the world outside the pill window's page.
class PillHost
{
public:
    using ShortcutHandler = std::function<void(KeyState)>;
    using EventHandler = std::function<void(const QJsonValue &payload)>;

    virtual ~PillHost() = default;

    // Whether texts name the Mac keys.
    virtual bool mac() const = 0;
    // Fails when the combination is taken or refused.
    virtual void registerShortcut(const QString &accelerator, ShortcutHandler handler, Callback<Done, HostError> done)
        = 0;
    virtual void unregisterShortcut(const QString &accelerator, Callback<Done, HostError> done) = 0;
    // Places the pill near the bottom of the primary monitor, then shows it without taking focus.
    virtual void show(Callback<Done, HostError> done) = 0;
    virtual void hide() = 0;
    // Types the text into the focused application; fails with the host's error and the keys that
    // paste by hand there.
    virtual void paste(const QString &text, Callback<Done, PasteFailure> done) = 0;
    virtual void copy(const QString &text, Callback<Done, HostError> done) = 0;
    virtual void openMain() = 0;
    virtual void rememberFocus(Callback<Done, HostError> done) = 0;
    // The pill's text.
    virtual void render(const QString &text) = 0;
    virtual void emitEvent(const QString &name, const QJsonValue &payload) = 0;
    virtual void listen(const QString &name, EventHandler handler) = 0;
};

} // namespace parlora
