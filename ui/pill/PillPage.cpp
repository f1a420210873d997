/*
 * Runs the dictation controller for the pill window and carries out its requests. Shortcuts,
 * clipboard, events and the window itself go through HostApi, while pasting, remembering the focus
 * and opening the main window go through NativeCommands. Status text takes a third path, into a
 * property of the root item. Failures with no callback to receive them are logged or dropped.
 */
#include "ui/pill/PillPage.h"

#include "base/BuildConfig.h"
#include "ui/core/keptclips/AccountKey.h"
#include "ui/core/service/HttpTransport.h"
#include "ui/core/settings/SettingsKeys.h"
#include "ui/core/settings/SettingsStore.h"
#include "ui/core/shortcuts/ShortcutCatalog.h"
#include "ui/pill/Logging.h"
#include "ui/pill/PillPlacement.h"

#include <QQuickItem>

namespace parlora {
namespace {

// A client for the token stored now: a sign-in or sign-out takes effect at the next dictation.
DictationController::GetApi clientForStoredToken(const SettingsStore &store, std::shared_ptr<HttpTransport> transport)
{
    // Captures the store by reference, so the store must outlive the returned function. The token
    // is read anew on each call.
    return [&store, transport = std::move(transport)]() -> std::optional<DictationController::SignedIn> {
        std::optional<QString> token = store.get(settings_keys::token);
        // An empty token counts as signed out, just like a missing one.
        if (!token || token->isEmpty())
            return std::nullopt;
        // The client gets its own copy of the token, so a later change in the store doesn't alter
        // a client already made, and its account key still matches. The transport is shared
        // between clients.
        return DictationController::SignedIn {
            createServiceClient({ defaultServiceBaseUrl(), [token] { return token; }, transport }), accountKey(*token)
        };
    };
}

} // namespace

PillPage::PillPage(host::HostApi api, QQuickItem *root, SettingsStore &store, std::shared_ptr<HttpTransport> transport)
    : m_api(std::move(api))
    , m_commands(m_api)
    , m_root(root)
    , m_controller({ *this, store, clientForStoredToken(store, std::move(transport)), {}, {}, &m_keptClips })
{
    // Started in the body, once all the members that the host methods rely on have been built.
    m_controller.start();
}

PillPage::~PillPage() = default;

bool PillPage::mac() const
{
    return macKeyNames;
}

void PillPage::registerShortcut(const QString &accelerator, ShortcutHandler handler, Callback<Done, HostError> done)
{
    done(m_api.registerShortcut(accelerator, std::move(handler)));
}

void PillPage::unregisterShortcut(const QString &accelerator, Callback<Done, HostError> done)
{
    done(m_api.unregisterShortcut(accelerator));
}

void PillPage::place()
{
    const auto monitor = m_api.primaryMonitor();
    const auto size = m_api.windowOuterSize();
    // The monitor query can succeed and still yield no monitor, so both are checked. Without a
    // monitor or a window size the pill stays where it was.
    if (!monitor.ok() || !monitor.value() || !size.ok())
        return;
    const host::Monitor &primary = *monitor.value();
    const QPoint position = pillPosition({ QRect(primary.position, primary.size), primary.scaleFactor }, size.value());
    if (auto moved = m_api.setWindowPosition(position); !moved)
        qCInfo(lcPill) << "pill not placed:" << moved.error().message;
}

void PillPage::show(Callback<Done, HostError> done)
{
    // Placed before it is shown, so it doesn't appear at the old spot and then jump. The position
    // is worked out on each show, which picks up a changed monitor, scale or pill size; a failed
    // placement doesn't prevent showing.
    place();
    done(m_api.showWindow());
}

void PillPage::hide()
{
    // Only makes something invisible: a failure changes nothing for the user.
    if (auto hidden = m_api.hideWindow(); !hidden)
        qCInfo(lcPill) << "pill not hidden:" << hidden.error().message;
}

void PillPage::paste(const QString &text, Callback<Done, PasteFailure> done)
{
    m_commands.pasteText(text, std::move(done));
}

void PillPage::copy(const QString &text, Callback<Done, HostError> done)
{
    done(m_api.writeClipboardText(text));
}

void PillPage::openMain()
{
    // The outcome is discarded: openMain has no callback through which to report it.
    m_commands.showMainWindow([](const Result<Done, HostError> &) {});
}

void PillPage::rememberFocus(Callback<Done, HostError> done)
{
    m_commands.rememberFocus(std::move(done));
}

void PillPage::render(const QString &text)
{
    qCDebug(lcPill) << "status:" << text;
    // The root item may be null or already destroyed; the text is then only logged.
    if (m_root)
        m_root->setProperty("status", text);
}

void PillPage::emitEvent(const QString &name, const QJsonValue &payload)
{
    if (auto sent = m_api.emitToAll(name, payload); !sent)
        qCWarning(lcPill) << "cannot emit" << name << sent.error().message;
}

void PillPage::listen(const QString &name, EventHandler handler)
{
    if (auto listening = m_api.listen(name, std::move(handler)); !listening)
        qCWarning(lcPill) << "cannot listen to" << name << listening.error().message;
}

} // namespace parlora
