/*
 * Runs the privacy settings page inside a MainShell against a local HTTP server whose answers each
 * test chooses. A click on the page becomes a request through the counting transport, the server's
 * handler picks the answer by method, and the tests read the page, the stored settings and the
 * requests received. Deletions come in batches: the client calls again as long as an answer says
 * there is more. Tests that only need the outcome use settle(); those that must act between two
 * calls hold a path on the server and release its answers one at a time.
 */
#include "tests/support/Await.h"
#include "tests/support/CountingTransport.h"
#include "tests/support/FakeDesktopAdapter.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestHttpServer.h"
#include "ui/core/settings/SettingsKeys.h"
#include "ui/main/MainShell.h"
#include "ui/main/privacy/PrivacySettingsScreen.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>

using namespace parlora;
using namespace parlora::test;

namespace {

const QString stillDeleting = QStringLiteral("Your account is still being deleted. Please try again.");

// The answer to one deletion call: how many items this call removed, and whether another call is
// needed.
QByteArray batch(qint64 deleted, bool more)
{
    return QJsonDocument(QJsonObject { { "deleted", deleted }, { "more", more } }).toJson();
}

// The service holding `total` items and deleting up to `perCall` of them per call.
std::function<TestResponse(int call)> holding(qint64 total, qint64 perCall)
{
    // With 250 items and 100 per call, the calls find 250, 150 and 50 items and delete 100, 100
    // and 50; only the third says there is no more.
    return [total, perCall](int call) {
        // Stays at zero for calls past the end: a fourth call for 250 items would otherwise find
        // -50.
        const qint64 before = std::max<qint64>(0, total - perCall * (call - 1));
        const qint64 deleted = std::min(perCall, before);
        // Strictly greater, so a last batch that is exactly full ends the run: 200 items take two
        // calls, not a third that finds nothing.
        return TestResponse::json(200, batch(deleted, before > deleted));
    };
}

// The privacy settings page as the shell shows it to a signed-in user with every setting chosen,
// over a service whose answers each test sets.
class PrivacySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stored before the shell starts, because the token among these keys is what makes it come
        // up signed in.
        for (const auto key : settings_keys::all)
            store().set(key, "chosen");
        shell.start();
    }

    SettingsStore &store() { return adapter.storage(); }

    PrivacySettingsScreen &open()
    {
        shell.showPage("privacy-settings");
        // Showing the page loads the stored setting from the service, so the page is handed out
        // only once that answer has arrived.
        settle();
        return *page();
    }

    // Asks the shell each time instead of keeping a pointer, since the shell replaces its screens.
    // Null while another screen is shown.
    PrivacySettingsScreen *page() const { return qobject_cast<PrivacySettingsScreen *>(shell.screen()); }

    // Until every request made has been answered and all that the answers cause has run: an answer
    // reaches its last owner through a few queued hops, one per round of posted events, and a
    // round makes no new request.
    void settle()
    {
        constexpr int hops = 8;
        ASSERT_TRUE(waitUntil([&] {
            // Read before the rounds below and compared after them: an answer that caused a
            // further request, such as the next batch of a deletion, makes the numbers differ, and
            // the wait goes on.
            const int sent = transport->sent;
            if (transport->answered != sent)
                return false;
            for (int round = 0; round < hops; ++round)
                QCoreApplication::sendPostedEvents();
            return transport->sent == sent;
        }));
    }

    // Starts the deletion of recordings or history from its panel.
    void confirm(PrivacySettingsScreen::Deletion kind)
    {
        page()->openConfirmation(kind);
        // A failed ASSERT leaves only this helper; the test that called it goes on with its next
        // line.
        ASSERT_EQ(page()->confirmation(), kind);
        page()->confirmDeletion();
        // Busy at once, before any answer, which is what keeps a second deletion from starting.
        ASSERT_EQ(page()->busy(), kind);
        EXPECT_EQ(page()->confirmation(), PrivacySettingsScreen::Deletion::None);
    }

    void submitAccountForm()
    {
        page()->openAccountForm();
        page()->setTypedConfirmation("DELETE");
        page()->deleteAccount();
        ASSERT_EQ(page()->busy(), PrivacySettingsScreen::Deletion::Account);
    }

    QList<RecordedRequest> requestsTo(const QByteArray &method, const QByteArray &target) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : server.requests()) {
            // The whole target must match, so asking for /v1/me does not also find
            // /v1/me/recordings.
            if (request.method == method && request.target == target)
                found.append(request);
        }
        return found;
    }

    // What the service answers when the page loads the setting, so a test must change it before
    // open().
    bool saveAudio = true;
    TestResponse settingsAnswer = TestResponse::json(200, "{}");
    // For the n-th deletion call since the test set it, counting from 1.
    std::function<TestResponse(int call)> deletionAnswer = holding(0, 100);
    // Has to go back to zero whenever a test sets a new deletionAnswer after calls were made, or
    // holding() would start in the middle of its count.
    int deletionCalls = 0;

    FakeDesktopAdapter adapter;
    // Any DELETE gets the deletion answer, whatever its path, so a test that cares about the path
    // checks it with requestsTo(). Requests that are neither DELETE nor PATCH get the stored
    // setting.
    TestHttpServer server { [this](const RecordedRequest &request) {
        if (request.method == "DELETE")
            return deletionAnswer(++deletionCalls);
        if (request.method == "PATCH")
            return settingsAnswer;
        return TestResponse::json(200, saveAudio ? R"({"save_audio":true})" : R"({"save_audio":false})");
    } };
    std::shared_ptr<CountingTransport> transport = std::make_shared<CountingTransport>();
    // Last, because it is built from the adapter, the transport and the server's address, and so
    // it is also destroyed before them.
    MainShell shell { adapter, transport, server.baseUrl() };
};

TEST_F(PrivacySettingsTest, DoneMessagesCountWhatEveryCallDeleted)
{
    struct Case {
        PrivacySettingsScreen::Deletion kind;
        int calls;
        qint64 held;
        QString message;
    };
    const Case cases[] = {
        { PrivacySettingsScreen::Deletion::Recordings, 3, 250, "Deleted 250 recordings" },
        { PrivacySettingsScreen::Deletion::Recordings, 1, 1, "Deleted 1 recording" },
        { PrivacySettingsScreen::Deletion::Recordings, 1, 0, "Deleted 0 recordings" },
        { PrivacySettingsScreen::Deletion::Recordings, 2, 200, "Deleted 200 recordings" },
        { PrivacySettingsScreen::Deletion::History, 1, 1, "Deleted 1 history entry" },
        { PrivacySettingsScreen::Deletion::History, 1, 2, "Deleted 2 history entries" },
        { PrivacySettingsScreen::Deletion::History, 1, 0, "Deleted 0 history entries" },
    };
    // One page serves all the cases, so each also shows that a finished deletion leaves the page
    // ready for the next.
    open();
    for (const auto &c : cases) {
        deletionAnswer = holding(c.held, 100);
        deletionCalls = 0;

        confirm(c.kind);
        settle();

        EXPECT_EQ(page()->message(), c.message);
        EXPECT_FALSE(page()->messageIsError());
        EXPECT_EQ(deletionCalls, c.calls) << c.message.toStdString();
        EXPECT_EQ(page()->busy(), PrivacySettingsScreen::Deletion::None);
    }
    // The server's list is not cleared between cases: 3 + 1 + 1 + 2 calls for recordings, and one
    // for each of the three history cases.
    EXPECT_EQ(requestsTo("DELETE", "/v1/me/recordings").size(), 7);
    EXPECT_EQ(requestsTo("DELETE", "/v1/me/history").size(), 3);
}

TEST_F(PrivacySettingsTest, EachCallWaitsForTheAnswerToTheOneBefore)
{
    open();
    deletionAnswer = holding(250, 100);
    // Held only after open(), so that each answer to a deletion call waits until the test releases
    // it.
    server.hold("/v1/me/recordings");

    confirm(PrivacySettingsScreen::Deletion::Recordings);
    for (int call = 1; call <= 3; ++call) {
        ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; })) << "call " << call;
        // Exactly one request is under way, so the next batch was not asked for ahead of the
        // answer.
        EXPECT_EQ(transport->sent - transport->answered, 1) << "call " << call;
        // The label must stay through all three calls, not only until the first answer.
        EXPECT_EQ(page()->dataButtons().first().toMap().value("label"), "Deleting…");
        server.answerHeld();
    }
    settle();

    EXPECT_EQ(deletionCalls, 3);
    EXPECT_EQ(page()->message(), "Deleted 250 recordings");
}

TEST_F(PrivacySettingsTest, AFailedThirdCallShowsTheErrorAndNoCount)
{
    open();
    // Two batches of 100 succeed before the failure. The message must not mention the 200, and an
    // error of the service, unlike a 401, keeps the user signed in.
    deletionAnswer = [](int call) {
        return call < 3 ? TestResponse::json(200, batch(100, true))
                        : TestResponse::json(500, R"({"error":"delete_failed","message":"partial"})");
    };

    confirm(PrivacySettingsScreen::Deletion::History);
    settle();

    EXPECT_EQ(deletionCalls, 3);
    EXPECT_EQ(page()->message(), "Some items couldn't be deleted. Please try again; nothing already deleted is lost.");
    EXPECT_TRUE(page()->messageIsError());
    EXPECT_EQ(page()->busy(), PrivacySettingsScreen::Deletion::None);
    EXPECT_TRUE(shell.signedIn());
}

TEST_F(PrivacySettingsTest, TheAccountFormAcceptsOnlyDELETEExactly)
{
    open();
    page()->openAccountForm();
    // The text is compared as typed, without trimming and with its case.
    for (const QString typed : { "delete", "DELETE ", " DELETE", "Delete", "DELET", "" }) {
        page()->setTypedConfirmation(typed);
        EXPECT_FALSE(page()->canDeleteAccount()) << typed.toStdString();
        // This way in does not pass the button, so deleteAccount() must check the text itself and
        // not rely on the button being disabled.
        page()->deleteAccount(); // Enter
        EXPECT_EQ(page()->busy(), PrivacySettingsScreen::Deletion::None) << typed.toStdString();
        EXPECT_TRUE(page()->accountFormOpen());
    }
    page()->setTypedConfirmation("DELETE");
    EXPECT_TRUE(page()->canDeleteAccount());
    // A request sent by mistake might still be on its way, so the server's list is read only after
    // things have settled.
    settle();
    EXPECT_TRUE(requestsTo("DELETE", "/v1/me").isEmpty());
}

TEST_F(PrivacySettingsTest, AnAccountStillReportingMoreAfter100CallsStaysSignedIn)
{
    open();
    // Every answer removes one item and promises more, so nothing but the client's own limit of
    // 100 calls ends the run.
    deletionAnswer = [](int) { return TestResponse::json(200, batch(1, true)); };
    // As the screens shown so far left them.
    std::map<QString, std::optional<QString>> stored;
    for (const auto key : settings_keys::all)
        stored[key] = store().get(key);

    submitAccountForm();
    settle();

    EXPECT_EQ(deletionCalls, 100);
    EXPECT_EQ(page()->message(), stillDeleting);
    EXPECT_TRUE(page()->messageIsError());
    EXPECT_EQ(page()->busy(), PrivacySettingsScreen::Deletion::None);
    EXPECT_FALSE(page()->accountFormOpen());
    EXPECT_EQ(page()->typedConfirmation(), "");
    EXPECT_TRUE(shell.signedIn());
    for (const auto &[key, value] : stored) {
        // Each key must have held a value before, or the comparison below would also pass for a
        // key that was missing both times.
        EXPECT_TRUE(value) << key.toStdString();
        EXPECT_EQ(store().get(key), value) << key.toStdString();
    }
}

TEST_F(PrivacySettingsTest, AFinishedAccountDeletionRemovesEveryKeyAndSignsOutEvenAfterThePageIsGone)
{
    // The first round signs out and removes the settings, so the second has to store them and sign
    // in again.
    for (const bool leave : { false, true }) {
        SCOPED_TRACE(leave ? "left the page" : "stayed on the page");
        for (const auto key : settings_keys::all)
            store().set(key, "chosen");
        shell.signIn("chosen");
        open();
        // Takes two calls, 100 items and then 20, so there is a last call during which the page
        // can be left.
        deletionAnswer = holding(120, 100);
        deletionCalls = 0;
        server.hold("/v1/me");

        submitAccountForm();
        ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
        server.answerHeld();
        ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
        // Turns null by itself when the page is destroyed, which is how the test knows that the
        // page is really gone and not just hidden.
        QPointer<QObject> left = page();
        if (leave) {
            shell.selectTab("history");
            // The shell's old page is deleted through a posted event; sending that kind of event
            // now destroys it before the last answer arrives.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(left);
        }
        server.answerHeld();
        server.hold({});

        // With the page gone, the end of the deletion must still reach the shell, or a deleted
        // account would stay signed in.
        ASSERT_TRUE(waitUntil([&] { return !shell.signedIn(); }));
        EXPECT_EQ(shell.view(), MainShell::View::SignedOut);
        for (const auto key : settings_keys::all)
            EXPECT_FALSE(store().get(key)) << QString(key).toStdString();
    }
}

TEST_F(PrivacySettingsTest, APanelAndTheAccountFormCloseEachOther)
{
    open();
    page()->openConfirmation(PrivacySettingsScreen::Deletion::Recordings);
    EXPECT_EQ(page()->confirmationTitle(), "Delete all your recordings?");
    page()->openConfirmation(PrivacySettingsScreen::Deletion::History);
    EXPECT_EQ(page()->confirmation(), PrivacySettingsScreen::Deletion::History);
    EXPECT_EQ(page()->confirmationBody(),
        "All your dictations and their recordings are deleted. Your dictionary, settings and weekly word count "
        "stay. This can't be undone.");

    page()->openAccountForm();
    // Half typed on purpose: closing the form must drop the text, so that the form opened again
    // below starts empty.
    page()->setTypedConfirmation("DELE");
    page()->closeAccountForm();
    page()->openConfirmation(PrivacySettingsScreen::Deletion::Recordings);
    page()->openAccountForm();

    EXPECT_EQ(page()->confirmation(), PrivacySettingsScreen::Deletion::None);
    EXPECT_TRUE(page()->accountFormOpen());
    EXPECT_EQ(page()->typedConfirmation(), "");

    // The other direction: asking about a deletion closes the form, so at most one of the two is
    // open.
    page()->openConfirmation(PrivacySettingsScreen::Deletion::History);
    EXPECT_FALSE(page()->accountFormOpen());
    page()->closeConfirmation();
    EXPECT_EQ(page()->confirmation(), PrivacySettingsScreen::Deletion::None);
    // Opening and closing panels is not consent, so no deletion may have been sent.
    settle();
    EXPECT_EQ(deletionCalls, 0);
}

TEST_F(PrivacySettingsTest, WhileADeletionRunsNoOtherStarts)
{
    open();
    // Keeps the history deletion unanswered, so everything up to answerHeld() happens while the
    // page is busy.
    server.hold("/v1/me/history");
    confirm(PrivacySettingsScreen::Deletion::History);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));

    // Only the button of the running deletion changes its label; the other keeps its text although
    // it can't be used for now.
    EXPECT_EQ(page()->dataButtons(),
        QVariantList({ QVariantMap { { "kind", QVariant::fromValue(PrivacySettingsScreen::Deletion::Recordings) },
                           { "label", "Delete all my recordings" } },
            QVariantMap { { "kind", QVariant::fromValue(PrivacySettingsScreen::Deletion::History) },
                { "label", "Deleting…" } } }));
    EXPECT_EQ(page()->accountButtonLabel(), "Delete my account");
    // Tries every way to start another deletion. Each must be ignored, even with the right word
    // typed into a form that never opened.
    page()->openConfirmation(PrivacySettingsScreen::Deletion::Recordings);
    page()->confirmDeletion();
    page()->openAccountForm();
    page()->setTypedConfirmation("DELETE");
    page()->deleteAccount();
    EXPECT_EQ(page()->busy(), PrivacySettingsScreen::Deletion::History);
    EXPECT_EQ(page()->confirmation(), PrivacySettingsScreen::Deletion::None);
    EXPECT_FALSE(page()->accountFormOpen());
    EXPECT_FALSE(page()->canDeleteAccount());

    // The switch stays usable beside the deletion.
    page()->setSaveRecordings(false);
    // Only the history path is held, so the change of the setting reaches the server while the
    // deletion still waits.
    ASSERT_TRUE(waitUntil([&] { return requestsTo("PATCH", "/v1/me/settings").size() == 1; }));

    server.answerHeld();
    settle();
    // The one call is the history deletion; it finds nothing to delete, as the fixture's default
    // answer holds zero items.
    EXPECT_EQ(deletionCalls, 1);
    EXPECT_EQ(page()->message(), "Deleted 0 history entries");
    EXPECT_FALSE(page()->saveRecordings());
}

TEST_F(PrivacySettingsTest, TheSwitchShowsTheStoredSettingAndGoesBackWhenRefused)
{
    // Off, unlike the fixture's default, so the page can show it only by having read the service's
    // answer.
    saveAudio = false;
    open();
    EXPECT_FALSE(page()->saveRecordings());

    settingsAnswer = TestResponse::json(503, R"({"error":"internal_error","message":"down"})");
    page()->setSaveRecordings(true);
    // Shown before the service has answered; the refusal below then takes it back to off.
    EXPECT_TRUE(page()->saveRecordings());
    settle();

    const auto patches = requestsTo("PATCH", "/v1/me/settings");
    ASSERT_EQ(patches.size(), 1);
    // The body names only the setting that changed, so the user's other settings are not touched.
    EXPECT_EQ(QJsonDocument::fromJson(patches.first().body).object(), QJsonObject({ { "save_audio", true } }));
    EXPECT_FALSE(page()->saveRecordings());
    EXPECT_EQ(page()->message(), "Something went wrong on the server.");
    EXPECT_TRUE(page()->messageIsError());

    // After a refusal the switch must still take a new choice, and this time the accepted value
    // stays.
    settingsAnswer = TestResponse::json(200, "{}");
    page()->setSaveRecordings(true);
    settle();
    EXPECT_TRUE(page()->saveRecordings());
}

TEST_F(PrivacySettingsTest, SettingsThatCannotBeLoadedLeaveTheSwitchOn)
{
    // Replaces the whole handler before the page is opened, so the loading of the setting is what
    // fails.
    server.setHandler([](const RecordedRequest &) { return TestResponse::json(500, R"({"error":"internal_error"})"); });

    open();

    EXPECT_TRUE(page()->saveRecordings());
    EXPECT_EQ(page()->message(), "Something went wrong on the server.");
    EXPECT_TRUE(page()->messageIsError());
}

TEST_F(PrivacySettingsTest, AnUnauthorizedCallSignsOutKeepingTheOtherSettings)
{
    open();
    deletionAnswer = [](int) { return TestResponse::json(401, R"({"error":"unauthorized","message":"expired"})"); };

    confirm(PrivacySettingsScreen::Deletion::Recordings);
    settle();

    EXPECT_FALSE(shell.signedIn());
    // Only the token goes. The tone stays, unlike after a deleted account, where every key is
    // removed.
    EXPECT_FALSE(store().get(settings_keys::token));
    EXPECT_EQ(store().get(settings_keys::tone), "chosen");
}

TEST_F(PrivacySettingsTest, ASignOutStopsADeletionUnderWay)
{
    open();
    // Would take ten calls, so the first answer still says that there is more when it arrives.
    deletionAnswer = holding(1000, 100);
    server.hold("/v1/me/recordings");
    confirm(PrivacySettingsScreen::Deletion::Recordings);
    // The first call must have reached the server before the sign-out, so that its answer arrives
    // in the next user's session.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));

    shell.signOut();
    shell.signIn("someone-else");
    server.answerHeld();
    server.hold({});
    settle();

    EXPECT_EQ(deletionCalls, 1) << "the next call would delete the next user's recordings";
}

TEST_F(PrivacySettingsTest, TheLinkOpensThePrivacyPolicy)
{
    // Leaves the page for the document view, so the checks ask the shell and not the page.
    open().openPrivacyPolicy();

    EXPECT_EQ(shell.view(), MainShell::View::Document);
    EXPECT_EQ(shell.openPage(), "privacy");
}

} // namespace
