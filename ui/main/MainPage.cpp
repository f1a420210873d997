/*
 * Connects the main window's screens to the host. Requests go out through m_api or m_commands, and
 * the answer reaches the caller's callback, wrapped in whenAlive for the login-item and update
 * calls. Host events come in through listen, which yields an id that stopListening takes back.
 * Failures go to the caller where the method has a way to return them and to the log where it has
 * none. The current shortcut is read from the store, and changes to it go through m_chooser.
 */
#include "ui/main/MainPage.h"

#include "src/host/bridge/EventNames.h"
#include "ui/core/audio/Timekeeper.h"
#include "ui/core/service/HttpTransport.h"
#include "ui/core/settings/SettingsStore.h"
#include "ui/core/shortcuts/ShortcutCatalog.h"
#include "ui/main/Logging.h"

#include <QQuickItem>

namespace parlora {

MainPage::MainPage(host::HostApi api, QQuickItem *root, SettingsStore &store, std::shared_ptr<HttpTransport> transport,
    AppearanceSource &appearance)
    : m_api(std::move(api))
    , m_store(store)
    , m_chooser(*this, systemTimekeeper())
    , m_shell(*this, std::move(transport))
    , m_appearance(appearance)
{
    // Started in the body and not while the members are being set up, because m_shell was handed
    // this page before it was fully built. It also runs before the root item receives the shell,
    // so the view's bindings first meet a started one.
    m_shell.start();
    // Without a root item the page still works, only with no view attached.
    if (root) {
        // The root gets plain pointers and owns neither object, so both must live as long as the
        // view uses them.
        root->setProperty("appearance", QVariant::fromValue(&m_appearance));
        root->setProperty("shell", QVariant::fromValue(&m_shell));
    }
}

MainPage::~MainPage() = default;

void MainPage::copyText(const QString &text, Callback<Done, HostError> done)
{
    done(m_api.writeClipboardText(text));
}

void MainPage::ensureMicPermission(Callback<bool, HostError> done)
{
    done(true);
}

Result<DesktopAdapter::ListenerId, HostError> MainPage::listen(const QString &event, EventHandler handler)
{
    return m_api.listen(event, std::move(handler));
}

void MainPage::stopListening(ListenerId id)
{
    // The caller gets no result, so a failure can only be logged; the same holds for emitEvent.
    if (auto stopped = m_api.stopListening(id); !stopped)
        qCWarning(lcMain) << "cannot stop listening:" << stopped.error().message;
}

void MainPage::emitEvent(const QString &event, const QJsonValue &payload)
{
    if (auto sent = m_api.emitToAll(event, payload); !sent)
        qCWarning(lcMain) << "cannot emit" << event << sent.error().message;
}

bool MainPage::mac() const
{
    return macKeyNames;
}

QString MainPage::current() const
{
    return readShortcut(m_store);
}

void MainPage::choose(const QString &accelerator, std::function<void(ShortcutChoice)> done)
{
    m_chooser.choose(accelerator, std::move(done));
}

// The login-items service answers from its worker; screens expect answers on their own thread.
void MainPage::get(Callback<bool, HostError> done)
{
    m_api.loginItemStatus(whenAlive(this, std::move(done)));
}

void MainPage::set(bool on, Callback<Done, HostError> done)
{
    // The host has separate calls for on and off; just one branch runs, so done is moved once.
    if (on)
        m_api.enableLoginItem(whenAlive(this, std::move(done)));
    else
        m_api.disableLoginItem(whenAlive(this, std::move(done)));
}

void MainPage::pending(Callback<std::optional<QString>, HostError> done)
{
    m_commands.pendingUpdate(whenAlive(this, std::move(done)));
}

// Registers a listener that unpacks the version from the event, and returns a Subscription
// carrying the means to end it. The caller has to keep the Subscription for as long as it wants
// the news.
Result<Subscription, HostError> MainPage::onAvailable(AvailableHandler handler)
{
    auto listening
        = listen(host::event_names::updateAvailable, [handler = std::move(handler)](const QJsonValue &payload) {
              // A payload without a text under "version" gives the handler an empty string, not an
              // error.
              handler(payload[QLatin1String("version")].toString());
          });
    // Nothing was registered in this case, so there is no Subscription to hand out.
    if (!listening)
        return err(std::move(listening).error());
    // The Subscription may outlive the page. The QPointer turns null when the page is destroyed,
    // which keeps the captured this from being used afterwards.
    return Subscription([this, guard = QPointer<MainPage>(this), id = listening.value()] {
        if (guard)
            stopListening(id);
    });
}

void MainPage::install(Callback<Done, HostError> done)
{
    m_commands.installUpdate(whenAlive(this, std::move(done)));
}

} // namespace parlora
