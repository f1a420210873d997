/*
 * Carries the pill's calls to the host's services, finding the pill's window by its label each
 * time instead of keeping a pointer to it. Showing the pill positions it first, so a changed
 * primary monitor is picked up at the next show. Failures to show, copy, paste or register a
 * shortcut go to the caller through `done`, while failures to move or hide the window are only
 * logged.
 */
#include "app/PillWindowHost.h"

#include "src/app/Host.h"
#include "src/app/Logging.h"
#include "src/host/windows/WindowLabels.h"
#include "ui/core/shortcuts/ShortcutCatalog.h"
#include "ui/pill/PillPlacement.h"

#include <QQuickItem>

namespace parlora::app {

PillWindowHost::PillWindowHost(Host &host, QObject *parent) : PillHost(parent), m_host(host)
{ }

bool PillWindowHost::mac() const
{
    return m_host.desktop().macKeyNames();
}

void PillWindowHost::registerShortcut(
    ShortcutRole role, const QString &accelerator, ShortcutHandler handler, Callback<Done, HostError> done)
{
    // The lambda holds `done` alone and not this object, so it stays valid if the host object goes
    // first. Nothing queues it: `done` runs on whichever thread the shortcut service answers from.
    m_host.shortcuts().registerShortcut(role, accelerator, std::move(handler),
        [done = std::move(done)](Result<Done, QString> registered) { done(asHostError(std::move(registered))); });
}

void PillWindowHost::unregisterShortcut(const QString &accelerator, Callback<Done, HostError> done)
{
    m_host.shortcuts().unregisterShortcut(accelerator);
    done(Done {});
}

void PillWindowHost::place()
{
    host::QuickWindows &windows = m_host.windows();
    const std::optional<host::Monitor> primary = windows.primaryMonitor();
    const auto size = windows.outerSize(host::pillWindowLabel);
    if (!primary || !size)
        return;
    // The monitor's own origin is part of the rectangle, as it need not be 0,0: a 1920x1080
    // primary at 1920,0 covers x from 1920 to 3839.
    const QPoint position
        = pillPosition({ QRect(primary->position, primary->size), primary->scaleFactor }, size.value());
    if (auto moved = windows.setPosition(host::pillWindowLabel, position); !moved)
        qCInfo(lcApp) << "pill not placed:" << moved.error();
}

void PillWindowHost::show(Callback<Done, HostError> done)
{
    place();
    // A pill that could not be placed is still shown, where it last was; `done` hears only of the
    // showing.
    done(asHostError(m_host.windows().show(host::pillWindowLabel)));
}

void PillWindowHost::hide()
{
    // Only makes something invisible: a failure changes nothing for the user.
    if (auto hidden = m_host.windows().hide(host::pillWindowLabel); !hidden)
        qCInfo(lcApp) << "pill not hidden:" << hidden.error();
}

void PillWindowHost::render(const QString &text)
{
    // The root object is null until the view's QML has loaded, and the text is then dropped.
    // "status" must match the property's name in the QML, since setProperty() with an unknown name
    // does not fail loudly.
    if (QQuickView *pill = m_host.windows().window(host::pillWindowLabel); pill && pill->rootObject())
        pill->rootObject()->setProperty("status", text);
}

void PillWindowHost::paste(const QString &text, Callback<Done, PasteFailure> done)
{
    m_host.paste().pasteText(text, std::move(done));
}

void PillWindowHost::copy(const QString &text, Callback<Done, HostError> done)
{
    done(asHostError(m_host.copyText(text)));
}

void PillWindowHost::openMain()
{
    m_host.showMain();
}

// The paste goes to whatever has the focus when it happens; nothing needs remembering here.
void PillWindowHost::rememberFocus(Callback<Done, HostError> done)
{
    done(Done {});
}

} // namespace parlora::app
