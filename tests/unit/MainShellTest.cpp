/*
 * Drives the main window's shell through starting, signing in and out, opening pages and deleting
 * the account, and checks what it shows, stores and sends. The fixture joins a real shell to a
 * fake desktop adapter, which holds the settings and kept clips, and to a local HTTP server that
 * records requests. The stored token links the parts: it decides the view and appears in the
 * Authorization header. Tests that begin with a token fill the store before calling start(),
 * because the shell shows nothing until then.
 */
#include "ui/main/MainShell.h"

#include "tests/support/Await.h"
#include "tests/support/FakeDesktopAdapter.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestHttpServer.h"
#include "ui/core/keptclips/AccountKey.h"
#include "ui/core/service/NetworkTransport.h"
#include "ui/core/settings/SettingsKeys.h"
#include "ui/main/Screens.h"
#include "ui/main/record/RecordScreen.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using namespace parlora;
using namespace parlora::test;

namespace {

TEST(ViewChoiceTest, FirstMatchingRuleWins)
{
    struct Case {
        QString openPage;
        bool startedUp;
        bool token;
        MainView view;
    };
    // Before startup nothing is shown, whatever the page or token. After it, terms, privacy and
    // delete-account win over the token, while privacy-settings is no document and leaves the
    // choice to the token.
    const Case cases[] = {
        { {}, false, true, MainView::Nothing },
        { "terms", false, false, MainView::Nothing },
        { "terms", true, true, MainView::Document },
        { "privacy", true, false, MainView::Document },
        { "delete-account", true, true, MainView::Document },
        { {}, true, true, MainView::SignedIn },
        { "privacy-settings", true, true, MainView::SignedIn },
        { {}, true, false, MainView::SignedOut },
        { "privacy-settings", true, false, MainView::SignedOut },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(chooseView(c.startedUp, c.openPage, c.token), c.view)
            << "open page '" << c.openPage.toStdString() << "', token " << c.token;
    }
}

TEST(ScreensTest, TheTabsComeInOrderAndEveryScreenAndViewHasItsQmlView)
{
    EXPECT_EQ(tabNames(), QStringList({ "record", "history", "dictionary" }));
    for (const Screen &screen : screens())
        EXPECT_TRUE(QFile::exists(":/parlora/ui/main/" + screen.view)) << screen.name.toStdString();
    for (const MainView view : { MainView::Document, MainView::SignedIn, MainView::SignedOut })
        EXPECT_TRUE(QFile::exists(":/parlora/ui/main/" + viewFileOf(view))) << viewFileOf(view).toStdString();
    // Nothing has no view file, which is why the loop above leaves it out.
    EXPECT_EQ(viewFileOf(MainView::Nothing), "");
}

// Valid choices: the record screen puts the default in place of a stored shortcut it does not know.
const QMap<QString, QString> choices { { "parlora.tone", "formal" }, { "parlora.autoCopy", "false" },
    { "parlora.language", "de" }, { "parlora.translate", "true" }, { "parlora.shortcut", "F8" } };

// The shell is declared last because it is built from the adapter and the server's address; it is
// also destroyed first, while both still exist.
class MainShellTest : public ::testing::Test
{
protected:
    SettingsStore &store() { return adapter.storage(); }

    void storeChoices()
    {
        for (const auto &[key, value] : choices.asKeyValueRange())
            store().set(key, value);
    }

    void startSignedIn()
    {
        store().set("parlora.token", "tok");
        shell.start();
    }

    // The Authorization header that the shell's current client sends.
    // The Authorization header of the last request to `target`: the screens the shell shows make
    // requests of their own, which may arrive in any order.
    QByteArray authorizationTo(const QByteArray &target)
    {
        const auto requests = server.requests();
        // Searching from the end finds the newest request to the target, which matters when a test
        // sends the same one before and after a sign-out.
        const auto found = std::find_if(
            requests.rbegin(), requests.rend(), [&](const RecordedRequest &r) { return r.target == target; });
        EXPECT_NE(found, requests.rend()) << target.toStdString();
        // EXPECT_NE does not stop the function, so the end iterator is checked again before it is
        // dereferenced.
        return found == requests.rend() ? QByteArray() : found->headers.value("authorization");
    }

    // The Authorization header that the shell's current client sends, on a route no screen asks for.
    QByteArray sentAuthorization()
    {
        // The limit of 7 makes the target /v1/history?limit=7, which tells this request apart from
        // the history requests of the screens.
        const auto result
            = await<HistoryList, ApiError>([&](auto done) { shell.client().history(7, std::move(done)); });
        EXPECT_TRUE(result.ok());
        return authorizationTo("/v1/history?limit=7");
    }

    FakeDesktopAdapter adapter;
    // Both answers succeed, so requests that the screens make on their own do not fail and disturb
    // a test.
    TestHttpServer server { [](const RecordedRequest &request) {
        if (request.target.startsWith("/v1/history"))
            return TestResponse::json(200, R"({"items":[]})");
        return TestResponse::json(200, R"({"words_used":1,"word_limit":2000})");
    } };
    MainShell shell { adapter, std::make_shared<NetworkTransport>(), server.baseUrl() };
};

TEST_F(MainShellTest, ShowsNothingUntilStartedThenChoosesByToken)
{
    EXPECT_EQ(shell.view(), MainShell::View::Nothing);
    shell.start();
    EXPECT_EQ(shell.view(), MainShell::View::SignedOut);
    EXPECT_EQ(shell.selectedTab(), "record");
}

TEST_F(MainShellTest, TokenUnderTheOldPrefixIsMovedBeforeItIsRead)
{
    store().set("quillsong.token", "old-tok");
    store().set("quillsong.tone", "formal");

    shell.start();

    EXPECT_EQ(shell.view(), MainShell::View::SignedIn);
    // The values move to the new prefix and the old token key disappears; the header sent below
    // shows that the moved token is the one in use.
    EXPECT_EQ(store().get("parlora.token"), "old-tok");
    EXPECT_EQ(store().get("parlora.tone"), "formal");
    EXPECT_FALSE(store().get("quillsong.token"));
    EXPECT_EQ(sentAuthorization(), "Bearer old-tok");
}

TEST_F(MainShellTest, SignOutRemovesOnlyTheTokenAndKeepsTabAndPage)
{
    store().set("parlora.token", "tok");
    storeChoices();
    shell.start();
    shell.selectTab("history");
    shell.showPage("privacy-settings");
    ASSERT_TRUE(shell.privacySettingsShown());

    shell.signOut();

    EXPECT_EQ(shell.view(), MainShell::View::SignedOut);
    EXPECT_FALSE(store().get("parlora.token"));
    for (const auto &[key, value] : choices.asKeyValueRange())
        EXPECT_EQ(store().get(key), value) << key.toStdString();
    // An empty value here means that the request went out without the user's token.
    EXPECT_EQ(sentAuthorization(), "");

    // Signing in stores the new token, and the privacy settings page left open before the sign-out
    // is showing again.
    shell.signIn("new-tok");
    EXPECT_EQ(store().get("parlora.token"), "new-tok");
    EXPECT_EQ(shell.selectedTab(), "record");
    EXPECT_TRUE(shell.privacySettingsShown());
    EXPECT_EQ(sentAuthorization(), "Bearer new-tok");
}

TEST_F(MainShellTest, ASessionThatExpiredInThePillSignsOutThatSessionOnly)
{
    store().set("parlora.token", "tok");
    storeChoices();
    shell.start();

    // A notice about the session before a sign-out and a new sign-in, arriving late.
    emit adapter.sessionExpired(accountKey("older-tok"));
    // A notice that is queued has to be handled before the checks, or they would pass simply
    // because nothing had happened yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.view(), MainShell::View::SignedIn);
    EXPECT_EQ(store().get("parlora.token"), "tok");

    // The key now matches the current token, so this notice does end the session.
    emit adapter.sessionExpired(accountKey("tok"));
    ASSERT_TRUE(waitUntil([&] { return shell.view() == MainShell::View::SignedOut; }));
    EXPECT_FALSE(store().get("parlora.token"));
    for (const auto &[key, value] : choices.asKeyValueRange())
        EXPECT_EQ(store().get(key), value) << key.toStdString();
}

TEST_F(MainShellTest, AccountDeletionRemovesAllSixKeysAndClosesThePage)
{
    store().set("parlora.token", "tok");
    storeChoices();
    store().set(settings_keys::microphone, "parlora_decoy");
    store().set(settings_keys::playSounds, "false");
    shell.start();
    shell.showPage("privacy-settings");
    int scrolls = 0;
    // Connected after the page was opened, so the single scroll counted below comes from the
    // deletion alone.
    QObject::connect(&shell, &MainShell::scrollToTop, [&] { ++scrolls; });

    shell.accountDeleted();

    for (const auto key : settings_keys::all)
        EXPECT_FALSE(store().get(key)) << QString(key).toStdString();
    // The machine's choices outlive the account.
    EXPECT_EQ(store().get(settings_keys::microphone), "parlora_decoy");
    EXPECT_EQ(store().get(settings_keys::playSounds), "false");
    EXPECT_EQ(shell.view(), MainShell::View::SignedOut);
    EXPECT_EQ(shell.openPage(), "");
    EXPECT_EQ(scrolls, 1);
}

TEST_F(MainShellTest, TheRecordScreenListsTheSessionsKeptClipsAndLeavingTheAccountDeletesThemAll)
{
    // Each way of leaving gets a round of its own in the same shell, which signs in again at the
    // start of the next round.
    const std::pair<const char *, std::function<void()>> leavings[] = {
        { "sign-out", [&] { shell.signOut(); } },
        { "expired in the pill", [&] { emit adapter.sessionExpired(accountKey("tok")); } },
        { "account deleted", [&] { shell.accountDeleted(); } },
    };
    shell.start();
    for (const auto &[leaving, leave] : leavings) {
        // Two clips are kept under different accounts before the sign-in. The screen must list
        // just the one that belongs to "tok", yet leaving must delete both files.
        adapter.kept.keep(accountKey("tok"), { "mine", "audio/webm" }, std::chrono::seconds(2));
        adapter.kept.keep(accountKey("someone else's"), { "theirs", "audio/webm" }, std::chrono::seconds(2));
        shell.signIn("tok");
        auto *screen = qobject_cast<RecordScreen *>(shell.screen());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->kept()->clips().size(), 1) << leaving;

        leave();
        // Waiting covers the notice from the pill, which need not take effect before the emit
        // returns.
        ASSERT_TRUE(waitUntil([&] { return shell.view() == MainShell::View::SignedOut; })) << leaving;
        EXPECT_TRUE(QDir(adapter.kept.folder()).entryList(QDir::Files).isEmpty()) << leaving;
    }
}

TEST_F(MainShellTest, BackFromADocumentReturnsToTheSelectedTab)
{
    startSignedIn();
    shell.selectTab("dictionary");
    int scrolls = 0;
    QObject::connect(&shell, &MainShell::scrollToTop, [&] { ++scrolls; });

    shell.showPage("terms");
    EXPECT_EQ(shell.view(), MainShell::View::Document);
    shell.showPage("privacy");
    shell.showPage({});

    EXPECT_EQ(shell.view(), MainShell::View::SignedIn);
    EXPECT_EQ(shell.selectedTab(), "dictionary");
    // One scroll for each showPage call: opening terms, moving on to privacy and closing the
    // document. The tab was chosen before the counter was connected.
    EXPECT_EQ(scrolls, 3);
}

TEST_F(MainShellTest, PrivacySettingsLinkOnlyWhileSignedInDocumentPagesToo)
{
    // Reads the links afresh on each call, so the same lambda serves before and after the sign-in.
    const auto linked = [&] {
        QStringList pages;
        for (const PageLink &link : shell.footerLinks())
            pages << link.page;
        return pages;
    };
    shell.start();
    EXPECT_EQ(linked(), QStringList({ "terms", "privacy" }));
    shell.signIn("tok");
    shell.showPage("terms");
    EXPECT_EQ(linked(), QStringList({ "terms", "privacy", "privacy-settings" }));
}

TEST_F(MainShellTest, SignInCardIsMadeAfreshEachTimeItIsShownAndSignsIn)
{
    shell.start();
    // QPointer turns null when the card is deleted, which lets the test see its end without
    // touching freed memory.
    QPointer<SignInCard> first = shell.signInCard();
    ASSERT_TRUE(first);
    // Leaves a changed mode and an address behind, so a card that was reused would give itself
    // away below.
    first->switchMode();
    first->setEmail("me@example.com");

    shell.showPage("privacy");
    EXPECT_FALSE(shell.signInCard());
    shell.showPage({});

    SignInCard *card = shell.signInCard();
    ASSERT_TRUE(card);
    EXPECT_NE(card, first);
    EXPECT_EQ(card->modeName(), "login");
    EXPECT_EQ(card->email(), "");
    // Deferred deletions wait for an event loop that the test is not running, so they are
    // delivered by hand before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "the card of the earlier showing is left behind";

    // Replaces the fixture's handler, so from here on any request gets an access token as its
    // answer, including the one from submit().
    server.setHandler([](const RecordedRequest &) { return TestResponse::json(200, R"({"access_token":"fresh"})"); });
    card->setEmail("me@example.com");
    card->setPassword("secret");
    card->submit();

    EXPECT_TRUE(waitUntil([&] { return shell.signedIn(); }));
    EXPECT_EQ(store().get("parlora.token"), "fresh");
    EXPECT_FALSE(shell.signInCard());
}

TEST_F(MainShellTest, ATabLeavesThePrivacySettingsPage)
{
    startSignedIn();
    shell.showPage("privacy-settings");

    shell.selectTab("history");

    EXPECT_EQ(shell.openPage(), "");
    EXPECT_EQ(shell.selectedTab(), "history");
}

TEST_F(MainShellTest, AClientKeptAfterSignOutFinishesItsRequestButSendsNoMoreAsTheUser)
{
    startSignedIn();
    // A copy taken while signed in, which the test goes on using after the shell has signed out.
    const ServiceClient kept = shell.client();
    // A route that the record screen shown meanwhile does not ask for.
    server.hold("/v1/dictionary");
    std::optional<Result<Dictionary, ApiError>> answer;
    // The callbacks are tied to this object, so it has to live until both answers have arrived.
    QObject owner;
    kept.getDictionary(whenAlive(&owner, [&](Result<Dictionary, ApiError> r) { answer.emplace(std::move(r)); }));
    // Makes sure the request has reached the server before the sign-out; otherwise it might be
    // sent only afterwards, without the token.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));

    shell.signOut();
    server.answerHeld();

    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->ok());
    // The request left while the user was signed in, so it keeps its token and its answer still
    // arrives.
    EXPECT_EQ(authorizationTo("/v1/dictionary"), "Bearer tok");

    // A request it makes after the sign-out goes as nobody.
    server.hold({});
    // Without the reset the wait below would end at once on the first answer.
    answer.reset();
    kept.getDictionary(whenAlive(&owner, [&](Result<Dictionary, ApiError> r) { answer.emplace(std::move(r)); }));
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    // The first request to this route carried the token, so the check relies on the lookup
    // returning the newest one.
    EXPECT_EQ(authorizationTo("/v1/dictionary"), "");
}

} // namespace
