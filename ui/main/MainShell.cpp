/*
 * Keeps the session, the selected tab and the open page, and rebuilds the objects the views bind
 * to when these change. Calls that change this state lead to update(), which compares the card,
 * screen and banner now due with those last built, replaces what differs and then emits
 * stateChanged. The token sits in one shared holder that the clients read and setToken() writes.
 * Until start() has run, the view is Nothing.
 */
#include "ui/main/MainShell.h"

#include "ui/core/keptclips/AccountKey.h"
#include "ui/core/keptclips/KeptClipStore.h"
#include "ui/core/settings/KeyMigration.h"
#include "ui/core/settings/Preferences.h"
#include "ui/core/settings/SettingsKeys.h"
#include "ui/core/settings/SettingsStore.h"
#include "ui/main/DesktopAdapter.h"
#include "ui/main/Logging.h"
#include "ui/main/Screens.h"

namespace parlora {

namespace {

// Every client sends the token current when it sends: a screen still holding an old client after
// a sign-out makes no further request as the user who left.
ServiceClient clientFor(const QString &baseUrl, std::shared_ptr<const std::optional<QString>> token,
    std::shared_ptr<HttpTransport> transport)
{
    // The lambda shares ownership of the token's holder, so a client that a screen keeps can still
    // read it after the shell has moved on to another client.
    return createServiceClient({ baseUrl, [token] { return *token; }, std::move(transport) });
}

} // namespace

// m_client is built from m_baseUrl, m_token and m_transport, so the header must go on declaring
// those three before it.
MainShell::MainShell(
    DesktopAdapter &adapter, std::shared_ptr<HttpTransport> transport, QString baseUrl, QObject *parent)
    : QObject(parent)
    , m_adapter(adapter)
    , m_transport(std::move(transport))
    , m_baseUrl(std::move(baseUrl))
    , m_client(clientFor(m_baseUrl, m_token, m_transport))
    , m_transcriber(adapter)
{
    connect(this, &MainShell::clientChanged, &m_deletions, &Deletions::abandon);
}

void MainShell::start()
{
    QStringList keys;
    for (const auto key : settings_keys::all)
        keys.append(key);
    migrateKeys(store(), keys);
    connect(&m_adapter, &DesktopAdapter::sessionExpired, this, &MainShell::onSessionExpired);
    // Set before setToken(), whose update() would otherwise still see Nothing and build neither
    // card nor screen.
    m_startedUp = true;
    setToken(Preferences(store()).token());
}

MainShell::View MainShell::view() const
{
    switch (currentView()) {
    case MainView::Nothing:
        return View::Nothing;
    case MainView::Document:
        return View::Document;
    case MainView::SignedIn:
        return View::SignedIn;
    case MainView::SignedOut:
        break;
    }
    return View::SignedOut;
}

QString MainShell::viewFile() const
{
    return viewFileOf(currentView());
}

MainView MainShell::currentView() const
{
    return chooseView(m_startedUp, m_openPage, signedIn());
}

bool MainShell::privacySettingsShown() const
{
    return currentView() == MainView::SignedIn && m_openPage == main_pages::privacySettings;
}

QList<Option> MainShell::tabs()
{
    QList<Option> tabs;
    for (const Screen &screen : screens()) {
        if (!screen.tabLabel.isEmpty())
            tabs.append({ screen.name, screen.tabLabel });
    }
    return tabs;
}

QString MainShell::footerNotice()
{
    return parlora::footerNotice();
}

QList<PageLink> MainShell::footerLinks() const
{
    return parlora::footerLinks(signedIn());
}

void MainShell::showPage(const QString &page)
{
    if (!page.isEmpty() && page != main_pages::privacySettings && !main_pages::documents.contains(page))
        return;
    m_openPage = page;
    // update() leaves the document view alone, so it is replaced here: going from `terms` to
    // `privacy` keeps the view at Document but needs a new object.
    replaceDocumentView();
    update();
    emit scrollToTop();
}

void MainShell::selectTab(const QString &tab)
{
    if (!tabNames().contains(tab))
        return;
    m_selectedTab = tab;
    showPage({});
}

void MainShell::signOut()
{
    Preferences(store()).removeToken();
    m_adapter.keptClips().clear();
    setToken(std::nullopt);
}

void MainShell::onSessionExpired(const QString &account)
{
    // A notice about an earlier sign-in leaves a newer one alone.
    if (signedIn() && accountKey(**m_token) == account)
        signOut();
}

void MainShell::signIn(const QString &token)
{
    Preferences(store()).setToken(token);
    // Set before setToken(), so that update() builds the record screen at once and not the tab
    // selected in the last session.
    m_selectedTab = main_pages::record;
    setToken(token);
}

void MainShell::accountDeleted()
{
    for (const auto key : settings_keys::all)
        store().remove(key);
    m_adapter.keptClips().clear();
    setToken(std::nullopt);
    showPage({});
}

void MainShell::setToken(std::optional<QString> token)
{
    if (token && token->isEmpty())
        token.reset();
    // With no token stored at start-up nothing changes here, so the first client stays and
    // clientChanged is not sent; update() must still run to show the sign-in card.
    const bool changed = token != *m_token;
    *m_token = std::move(token);
    if (changed) {
        m_client = clientFor(m_baseUrl, m_token, m_transport);
        emit clientChanged();
    }
    update();
}

// On a sign-in with no page open, the view goes from SignedOut to SignedIn: the card exists but is
// no longer due, so it goes; the screen name turns from empty to `record`, so that screen is made;
// the banner was made for SignedOut, so a new one follows. The signal comes last, when all of them
// fit the new state.
void MainShell::update()
{
    if ((currentView() == MainView::SignedOut) != bool(m_signInCard))
        replaceSignInCard();
    if (screenName() != m_screenName)
        replaceScreen();
    if (currentView() != m_bannerView)
        replaceUpdateBanner();
    emit stateChanged();
}

void MainShell::replaceSignInCard()
{
    // Later: the card may be in the middle of its own answer.
    if (m_signInCard)
        m_signInCard->deleteLater();
    m_signInCard = nullptr;
    if (currentView() != MainView::SignedOut)
        return;
    m_signInCard = new SignInCard({ m_transport, m_baseUrl, [this](const QString &token) { signIn(token); } }, this);
}

QString MainShell::screenName() const
{
    if (currentView() != MainView::SignedIn)
        return {};
    return privacySettingsShown() ? main_pages::privacySettings : m_selectedTab;
}

QString MainShell::screenView() const
{
    // Looks up the screen last built, not the one now due, so that the view file and `screen`
    // belong together. The empty name finds nothing.
    const Screen *screen = findScreen(m_screenName);
    return screen ? screen->view : QString();
}

void MainShell::replaceScreen()
{
    // Later: a screen may be in the middle of its own answer.
    if (m_screen)
        m_screen->deleteLater();
    m_screenName = screenName();
    m_screen = nullptr;
    if (m_screenName.isEmpty())
        return;
    const ScreenContext context { m_client, m_token->has_value() ? accountKey(**m_token) : QString(), m_adapter,
        [this] { signOut(); }, [this](const QString &page) { showPage(page); }, m_transcriber, m_deletions };
    // Never null: screenName() gives `privacy-settings` or the selected tab, and selectTab() lets
    // in only names taken from screens().
    m_screen = findScreen(m_screenName)->create(context, this);
}

void MainShell::replaceDocumentView()
{
    if (m_documentView)
        m_documentView->deleteLater();
    m_documentView = nullptr;
    if (currentView() == MainView::Document)
        m_documentView = new DocumentView(m_openPage, this);
}

void MainShell::replaceUpdateBanner()
{
    if (m_updateBanner)
        m_updateBanner->deleteLater();
    m_updateBanner = nullptr;
    m_bannerView = currentView();
    if (m_bannerView == MainView::SignedIn || m_bannerView == MainView::SignedOut)
        m_updateBanner = new UpdateBanner(m_adapter.updates(), this);
}

SettingsStore &MainShell::store() const
{
    return m_adapter.storage();
}

} // namespace parlora
