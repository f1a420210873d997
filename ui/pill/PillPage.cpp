#include "ui/pill/PillPage.h"

#include "base/BuildConfig.h"
#include "ui/core/service/HttpTransport.h"
#include "ui/core/settings/SettingsKeys.h"
#include "ui/core/settings/SettingsStore.h"
#include "ui/pill/Logging.h"
#include "ui/pill/PillPlacement.h"
#include "ui/pill/ShortcutCatalog.h"

#include <QQuickItem>

namespace parlora {
namespace {

// A client for the token stored now: a sign-in or sign-out takes effect at the next dictation.
DictationController::GetApi clientForStoredToken(const SettingsStore &store, std::shared_ptr<HttpTransport> transport)
{
    return [&store, transport = std::move(transport)]() -> std::optional<ServiceClient> {
        std::optional<QString> token = store.get(settings_keys::token);
        if (!token || token->isEmpty())
            return std::nullopt;
        return createServiceClient({ defaultServiceBaseUrl(), [token] { return token; }, transport });
    };
}

Result<Done, QString> asDone(const Result<QJsonValue, QString> &result)
{
    if (!result.ok())
        return err(result.error());
    return Done {};
}

} // namespace

PillPage::PillPage(host::HostApi api, QQuickItem *root, SettingsStore &store, std::shared_ptr<HttpTransport> transport)
    : m_api(std::move(api))
    , m_root(root)
    , m_controller({ *this, store, clientForStoredToken(store, std::move(transport)), {}, {} })
{
    m_controller.start();
}

PillPage::~PillPage() = default;

bool PillPage::mac() const
{
    return macKeyNames;
}

void PillPage::registerShortcut(const QString &accelerator, ShortcutHandler handler, Callback<Done, QString> done)
{
    done(m_api.registerShortcut(accelerator, [handler = std::move(handler)](host::ShortcutState state) {
        handler(state == host::ShortcutState::Pressed ? KeyState::Pressed : KeyState::Released);
    }));
}

void PillPage::unregisterShortcut(const QString &accelerator, Callback<Done, QString> done)
{
    done(m_api.unregisterShortcut(accelerator));
}

void PillPage::place()
{
    const auto monitor = m_api.primaryMonitor();
    const auto size = m_api.windowOuterSize();
    if (!monitor.ok() || !monitor.value() || !size.ok())
        return;
    const host::Monitor &primary = *monitor.value();
    const QPoint position = pillPosition({ QRect(primary.position, primary.size), primary.scaleFactor }, size.value());
    if (auto moved = m_api.setWindowPosition(position); !moved)
        qCInfo(lcPill) << "pill not placed:" << moved.error();
}

void PillPage::show(Callback<Done, QString> done)
{
    place();
    done(m_api.showWindow());
}

void PillPage::hide()
{
    // Only makes something invisible: a failure changes nothing for the user.
    if (auto hidden = m_api.hideWindow(); !hidden)
        qCInfo(lcPill) << "pill not hidden:" << hidden.error();
}

void PillPage::invoke(const QString &command, const QJsonObject &args, Callback<Done, QString> done)
{
    m_api.invoke(command, args, [done = std::move(done)](Result<QJsonValue, QString> result) { done(asDone(result)); });
}

void PillPage::paste(const QString &text, Callback<Done, QString> done)
{
    invoke(QStringLiteral("paste_text"), { { "text", text } }, std::move(done));
}

void PillPage::copy(const QString &text, Callback<Done, QString> done)
{
    done(m_api.writeClipboardText(text));
}

void PillPage::openMain()
{
    invoke(QStringLiteral("show_main_window"), {}, [](const Result<Done, QString> &) {});
}

void PillPage::rememberFocus(Callback<Done, QString> done)
{
    invoke(QStringLiteral("remember_focus"), {}, std::move(done));
}

void PillPage::render(const QString &text)
{
    qCDebug(lcPill) << "status:" << text;
    if (m_root)
        m_root->setProperty("status", text);
}

void PillPage::emitEvent(const QString &name, const QJsonValue &payload)
{
    if (auto sent = m_api.emitToAll(name, payload); !sent)
        qCWarning(lcPill) << "cannot emit" << name << sent.error();
}

void PillPage::listen(const QString &name, EventHandler handler)
{
    if (auto listening = m_api.listen(name, std::move(handler)); !listening)
        qCWarning(lcPill) << "cannot listen to" << name << listening.error();
}

} // namespace parlora
