/*
 * Builds the ordered list of states in which the main window's page is captured, each a name with
 * a step that brings a running shell into that state. The steps share one MainScene: a fake host,
 * a local HTTP server with canned answers, and the shell itself. Many start from what earlier ones
 * left behind, such as a sign-in, a running recording or a request the server holds back, so
 * moving or removing a state can break those after it. Steps that depend on an answer wait for the
 * screen to show its effect before the shot is taken.
 */
#include "src/host/windows/WindowLabels.h"
#include "src/platform/Appearance.h"
#include "tests/support/Await.h"
#include "tests/support/FakeDesktopAdapter.h"
#include "tests/support/PageShots.h"
#include "tests/support/TestHttpServer.h"
#include "ui/core/keptclips/AccountKey.h"
#include "ui/core/keptclips/KeptClip.h"
#include "ui/core/service/NetworkTransport.h"
#include "ui/main/MainShell.h"
#include "ui/main/Screens.h"
#include "ui/main/WindowAppearance.h"
#include "ui/main/dictionary/DictionaryScreen.h"
#include "ui/main/history/HistoryScreen.h"
#include "ui/main/privacy/PrivacySettingsScreen.h"
#include "ui/main/record/RecordScreen.h"

#include <QJsonObject>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include <limits>
#include <memory>

// Refers to the statically linked QML plugin so that the linker keeps it. It stands outside the
// namespace because the macro declares a global symbol.
Q_IMPORT_QML_PLUGIN(Parlora_MainPlugin)

namespace parlora::test {
namespace {

// Covers a translated text, a failed transcription, right-to-left text, silence and an empty
// result, spread over two days. copyAndPlayExpired picks entries by position, so reordering these
// items can change what it copies and plays.
const QByteArray history = R"({"items":[
    {"id":"1","created_at":"2026-12-21T15:04:05Z","status":"done","word_count":12,"language":"de","translated":true,
     "text":"Please send the revised quote to the whole team before Friday.","has_audio":true,"audio_seconds":7.2},
    {"id":"2","created_at":"2026-12-21T14:58:40Z","status":"stt_failed","text":"","word_count":0,"has_audio":true,
     "audio_seconds":89.6},
    {"id":"3","created_at":"2026-12-21T14:30:00Z","status":"done","word_count":4,"language":"he",
     "text":"שלום, מה שלומך היום?","has_audio":true,"audio_seconds":723},
    {"id":"4","created_at":"2026-12-20T09:12:31Z","status":"no_speech","text":"","word_count":0,"has_audio":false},
    {"id":"5","created_at":"2026-12-20T09:10:02Z","status":"done","word_count":0,"text":"","has_audio":false}
]})";

// The service's answers once signed in; every sign-in is refused.
TestResponse serviceAnswer(const RecordedRequest &request)
{
    const QByteArray route = request.method + ' ' + request.target;
    if (route == "GET /v1/usage")
        return TestResponse::json(200, R"({"words_used":1240,"word_limit":2500})");
    if (route == "GET /v1/languages")
        return TestResponse::json(200, R"({"auto_detect":true,"translation":true,"languages":[
            {"code":"en","name":"English"},{"code":"de","name":"German"},{"code":"fr","name":"French"}]})");
    if (request.target == "/v1/me/settings")
        return TestResponse::json(200, request.method == "GET" ? R"({"save_audio":false})" : "{}");
    if (route == "POST /v1/transcribe")
        return TestResponse::json(200, R"({"text":"","word_count":0})");
    // The target includes the query string, hence the prefix match up to the question mark.
    // Deleting the history uses another path, /v1/me/history, and does not match here.
    if (request.target.startsWith("/v1/history?"))
        return TestResponse::json(200, history);
    if (request.target.endsWith("/audio"))
        return TestResponse::json(410, R"({"error":"audio_expired","message":"expired"})");
    if (request.target == "/v1/dictionary") {
        // A PUT gets its own body back, so a saved dictionary comes back as it was sent; other
        // methods get the three sample terms.
        return TestResponse::json(200,
            request.method == "PUT" ? request.body : QByteArray(R"({"terms":["Kubernetes","PostgreSQL","Parlora"]})"));
    }
    if (request.target == "/v1/me/history")
        return TestResponse::json(200, R"({"deleted":12,"more":false})");
    // Whatever matched no route above ends here, which is how sign-ins come to be refused.
    return TestResponse::json(401, R"({"error":"invalid_credentials","message":"wrong"})");
}

// A shell over a test host and the desktop's own microphone, with a service that lists a few
// dictations, has none of their recordings any more and refuses every sign-in; the look follows
// the application palette that each round of shots sets, and nothing animates, so every shot
// shows a state's final look.
struct MainScene {
    // The order of the members matters: each is built from ones above it, and destruction runs in
    // reverse, so the shell goes before the adapter and the service it uses.
    platform::FixedAppearance desktop { { std::nullopt, true } };
    WindowAppearance appearance { desktop };
    FakeDesktopAdapter adapter;
    TestHttpServer service { serviceAnswer };
    MainShell shell { adapter, std::make_shared<NetworkTransport>(), service.baseUrl() };
};

using Step = std::function<void(MainShell &shell)>;

PageState state(std::shared_ptr<MainScene> scene, QString name, Step step)
{
    // The step holds the scene by shared pointer, which keeps the shell and server alive for as
    // long as the list of states exists, after mainShots() has returned.
    return { std::move(name), [scene, step = std::move(step)](QQuickItem &root) -> Result<Done, QString> {
                // A page without a shell gets one here, whichever state comes first; later steps
                // on the same page find the property set and go on with the running shell.
                if (!root.property("shell").value<QObject *>()) {
                    scene->shell.start();
                    root.setProperty("appearance", QVariant::fromValue(&scene->appearance));
                    root.setProperty("shell", QVariant::fromValue(&scene->shell));
                }
                step(scene->shell);
                return Done {};
            } };
}

template <typename Screen>
Screen &screenOf(MainShell &shell)
{
    // The cast gives null for a screen of another type, so the caller must have brought up the
    // right tab or page first.
    return *qobject_cast<Screen *>(shell.screen());
}

RecordScreen &recordScreen(MainShell &shell)
{
    return screenOf<RecordScreen>(shell);
}

bool talkStateIs(MainShell &shell, RecordScreen::Talk state)
{
    // The screen is looked up again on each poll instead of being kept across the wait.
    return waitUntil([&] { return recordScreen(shell).talkState() == state; });
}

// Taps the talk button and waits until the microphone is on; nothing is sent before it has heard
// a second.
void startRecording(MainShell &shell)
{
    recordScreen(shell).press();
    recordScreen(shell).release();
    talkStateIs(shell, RecordScreen::Talk::Recording);
    waitUntil([&] { return recordScreen(shell).talkLabel().contains(QStringLiteral("0:01")); });
}

// Shows the bottom of the page, where the result card is, once a render has laid it out.
// Scrolls the window's view to `y`, or to its end when `y` lies past it.
void scrollTo(QQuickItem &root, qreal y)
{
    // Grabbing the window forces a render, so the content height read below belongs to the current
    // layout.
    root.window()->grabWindow();
    for (QQuickItem *item : root.findChildren<QQuickItem *>()) {
        // An item declared in QML can have a class name with a generated suffix, so the name is
        // compared by its beginning.
        if (QByteArray(item->metaObject()->className()).startsWith("QQuickFlickable")) {
            // With content 1200 high in a view of 700, a y of 300 is kept while 900 becomes 500,
            // the furthest position that still fills the view.
            item->setProperty("contentY", std::min(y, item->property("contentHeight").toReal() - item->height()));
            return;
        }
    }
}

void scrollToEnd(QQuickItem &root)
{
    scrollTo(root, std::numeric_limits<qreal>::max());
}

void failSignIn(MainShell &shell)
{
    SignInCard &card = *shell.signInCard();
    card.setEmail("ada@example.com");
    card.setPassword("not-her-password");
    card.submit();
    waitUntil([&card] { return !card.busy(); });
}

void historyList(MainShell &shell)
{
    shell.selectTab(main_pages::history);
    // Fetched after the tab is selected, since screenOf needs the history screen to be the current
    // one.
    auto &screen = screenOf<HistoryScreen>(shell);
    waitUntil([&screen] { return screen.display() == HistoryScreen::Display::List; });
}

// A copied text, and a recording that is no longer kept.
void copyAndPlayExpired(MainShell &shell)
{
    auto &screen = screenOf<HistoryScreen>(shell);
    screen.entries().at(0)->copy();
    // The list says this entry has audio, but the service answers requests for it with 410, so
    // playing ends in an error on the entry. The wait below asks for that error and for a message
    // on the screen.
    screen.entries().at(2)->play();
    waitUntil([&screen] { return !screen.entries().at(2)->error().isEmpty() && !screen.message().isEmpty(); });
}

void showPrivacySettings(MainShell &shell)
{
    shell.showPage(main_pages::privacySettings);
    // The service reports save_audio as false, so the wait ends when the screen shows saving as
    // off.
    waitUntil([&shell] { return !screenOf<PrivacySettingsScreen>(shell).saveRecordings(); });
}

// Needs the privacy settings to be the current screen. Confirming acts on the deletion opened just
// before, and the page is idle again once busy() is back at None.
void deleteHistory(MainShell &shell)
{
    auto &page = screenOf<PrivacySettingsScreen>(shell);
    page.openConfirmation(PrivacySettingsScreen::Deletion::History);
    page.confirmDeletion();
    waitUntil([&page] { return page.busy() == PrivacySettingsScreen::Deletion::None; });
}

} // namespace

ShotSet mainShots()
{
    auto scene = std::make_shared<MainScene>();
    ShotSet set { host::mainWindowLabel, {} };
    // Wraps steps that need just the shell; state() supplies the scene and the first-time setup.
    // States that also scroll the page are appended to the list directly.
    auto add = [&](QString name, Step step) { set.states.push_back(state(scene, std::move(name), std::move(step))); };
    add("sign-in", [](MainShell &) {});
    // The address stops after the @. Unlike the failed sign-in below, this step waits for no
    // answer from the service.
    add("sign-in-hint", [](MainShell &shell) {
        shell.signInCard()->setEmail("ada@");
        shell.signInCard()->submit();
    });
    add("sign-in-failed", failSignIn);
    add("create-account", [](MainShell &shell) {
        shell.signInCard()->switchMode();
        shell.signInCard()->setPassword("short");
        shell.signInCard()->submit();
    });
    for (const QString &document : main_pages::documents) {
        add(document + "-signed-out", [document](MainShell &shell) { shell.showPage(document); });
    }
    // The loop above leaves a document open, so the empty page name closes it first. The token is
    // handed straight to the shell because the service refuses every sign-in.
    add("signed-in", [](MainShell &shell) {
        shell.showPage({});
        shell.signIn("shot-token");
    });
    // The state before is captured without waiting for the service; this one waits until both the
    // usage and the language list have arrived.
    add("record-loaded", [](MainShell &shell) {
        waitUntil(
            [&] { return recordScreen(shell).meter()->shown() && recordScreen(shell).controls()->languageEnabled(); });
    });
    // Overrides the usage the service reported: 2100 of 2500 words is 84 percent, and the next
    // state sets the full 100.
    add("record-meter-warning", [](MainShell &shell) { recordScreen(shell).meter()->setUsage({ 2100, 2500 }); });
    add("record-meter-full", [](MainShell &shell) { recordScreen(shell).meter()->setUsage({ 2500, 2500 }); });
    add("record-requesting", [](MainShell &shell) {
        recordScreen(shell).press();
        recordScreen(shell).release();
        talkStateIs(shell, RecordScreen::Talk::Requesting);
    });
    // Goes on with the recording that the tap in record-requesting began, so it does not tap
    // again.
    add("record-recording", [scene](MainShell &shell) {
        talkStateIs(shell, RecordScreen::Talk::Recording);
        waitUntil([&] { return recordScreen(shell).talkLabel().contains(QStringLiteral("0:01")); });
        // Set while still recording, so that the upload started by the next state stays unanswered
        // and its shot shows the upload in progress.
        scene->service.hold("/v1/transcribe");
    });
    add("record-uploading", [scene](MainShell &shell) {
        recordScreen(shell).press();
        talkStateIs(shell, RecordScreen::Talk::Uploading);
        // Waits until the request has reached the server, because record-result then answers the
        // held one.
        waitUntil([&] { return scene->service.heldCount() == 1; });
    });
    // This entry and the other direct ones skip the setup in state(), so they rely on an earlier
    // state having attached the shell to the page.
    set.states.push_back(
        { "record-result", [scene](QQuickItem &root) -> Result<Done, QString> {
             RecordScreen &screen = recordScreen(scene->shell);
             screen.controls()->setTranslate(true);
             // Answers the upload held since record-uploading. The numbers fit the earlier usage:
             // 1240 words plus these 10 make 1250.
             scene->service.answerHeld(TestResponse::json(200,
                 R"({"text":"Bonjour à tous, voici la note de la réunion de mardi.","word_count":10,)"
                 R"("language":"fr","translated":false,"usage":{"words_used":1250,"word_limit":2500}})"));
             talkStateIs(scene->shell, RecordScreen::Talk::Done);
             scrollToEnd(root);
             return Done {};
         } });
    set.states.push_back({ "record-no-speech", [scene](QQuickItem &root) -> Result<Done, QString> {
                              // Replaces the hold on /v1/transcribe, so this upload gets the empty
                              // text from serviceAnswer and ends without a held answer.
                              scene->service.hold({});
                              startRecording(scene->shell);
                              recordScreen(scene->shell).press();
                              talkStateIs(scene->shell, RecordScreen::Talk::Done);
                              scrollToEnd(root);
                              return Done {};
                          } });
    set.states.push_back({ "record-kept", [scene](QQuickItem &root) -> Result<Done, QString> {
                              // Derived from the token used to sign in, since clips are stored per
                              // account and the screen has to find these as its own.
                              const QString account = accountKey(QStringLiteral("shot-token"));
                              scene->adapter.kept.keep(account, { "older", "audio/webm" }, std::chrono::seconds(84));
                              scene->adapter.kept.keep(account, { "newer", "audio/webm" }, std::chrono::seconds(7));
                              // The clips went straight into the store, so the change is announced
                              // by hand for the card to pick them up.
                              emit scene->adapter.keptClipsChanged();
                              waitUntil([scene] { return recordScreen(scene->shell).kept()->shown(); });
                              scrollToEnd(root);
                              return Done {};
                          } });
    set.states.push_back({ "record-kept-sending", [scene](QQuickItem &root) -> Result<Done, QString> {
                              KeptClipsCard &card = *recordScreen(scene->shell).kept();
                              // Held before the clip is sent again, so that the card stays in its
                              // sending state; the next state gives the answer.
                              scene->service.hold("/v1/transcribe");
                              card.sendAgain(card.clips().at(0).id);
                              waitUntil([scene] { return scene->service.heldCount() == 1; });
                              scrollToEnd(root);
                              return Done {};
                          } });
    set.states.push_back({ "record-kept-failed", [scene](QQuickItem &root) -> Result<Done, QString> {
                              scene->service.hold({});
                              // Fails the request left open by record-kept-sending. The hold was
                              // replaced first, so requests that follow are not caught by it.
                              scene->service.answerHeld(
                                  TestResponse::json(503, R"({"error":"stt_failed","message":"x"})"));
                              waitUntil([scene] { return !recordScreen(scene->shell).message().isEmpty(); });
                              scrollToEnd(root);
                              return Done {};
                          } });
    // A microphone chosen before it was unplugged, and the sound cues turned off.
    set.states.push_back({ "record-microphone-missing", [scene](QQuickItem &root) -> Result<Done, QString> {
                              ControlsCard &controls = *recordScreen(scene->shell).controls();
                              controls.chooseMicrophone(QStringLiteral("usb-headset"));
                              controls.setPlaySounds(false);
                              scrollTo(root, 300);
                              return Done {};
                          } });
    // A desktop that binds the shortcut itself, where the user changed the keys in its settings.
    set.states.push_back({ "record-desktop-shortcut", [scene](QQuickItem &root) -> Result<Done, QString> {
                              // The fake host looks up keys by accelerator, so this text has to
                              // equal the shortcut in the settings. Filling the table announces
                              // nothing, hence the signal.
                              scene->adapter.desktopTriggers.insert("CommandOrControl+Shift+Space", "Meta+D");
                              emit scene->adapter.desktopTriggerChanged();
                              scrollToEnd(root);
                              return Done {};
                          } });
    // The dictionary has to be the last tab selected here, because dictionary-loaded takes the
    // current screen to be the dictionary.
    for (const QString &tab : tabNames()) {
        add("tab-" + tab, [scene, tab](MainShell &shell) {
            // The dictionary shows while it loads.
            if (tab == main_pages::dictionary)
                scene->service.hold("/v1/dictionary");
            shell.selectTab(tab);
        });
    }
    add("dictionary-loaded", [scene](MainShell &shell) {
        waitUntil([scene] { return scene->service.heldCount() == 1; });
        // Ending the hold before answering lets later dictionary requests, such as the save in the
        // next state, get their answers at once.
        scene->service.hold({});
        scene->service.answerHeld();
        waitUntil([&shell] { return screenOf<DictionaryScreen>(shell).loaded(); });
    });
    add("dictionary-saved", [](MainShell &shell) {
        auto &screen = screenOf<DictionaryScreen>(shell);
        // Terms stand one to a line, so this adds a fourth to the three loaded ones.
        screen.setText(screen.text() + "\nkubectl");
        screen.save();
        waitUntil([&screen] { return !screen.saving(); });
    });
    add("history-list", historyList);
    add("history-copied-and-expired", copyAndPlayExpired);
    add("privacy-settings", showPrivacySettings);
    add("privacy-confirm-recordings", [](MainShell &shell) {
        screenOf<PrivacySettingsScreen>(shell).openConfirmation(PrivacySettingsScreen::Deletion::Recordings);
    });
    // Opens on the page where the recordings confirmation was left open. Neither is confirmed
    // until privacy-deleted.
    add("privacy-confirm-history", [](MainShell &shell) {
        screenOf<PrivacySettingsScreen>(shell).openConfirmation(PrivacySettingsScreen::Deletion::History);
    });
    add("privacy-deleted", deleteHistory);
    // Fills in the form without submitting it, so the account stays signed in for the states that
    // follow.
    add("privacy-delete-account", [](MainShell &shell) {
        auto &page = screenOf<PrivacySettingsScreen>(shell);
        page.setSaveRecordings(true);
        page.openAccountForm();
        page.setTypedConfirmation(PrivacySettingsScreen::confirmationWord);
    });
    add("terms-signed-in", [](MainShell &shell) { shell.showPage(main_pages::terms); });
    add("history-empty", [scene](MainShell &shell) {
        // Replaces the handler for the rest of the list: the history is empty from here on, while
        // other routes still go to serviceAnswer.
        scene->service.setHandler([](const RecordedRequest &request) {
            return request.target.startsWith("/v1/history?") ? TestResponse::json(200, R"({"items":[]})")
                                                             : serviceAnswer(request);
        });
        // Leaves the terms opened by the state before, so that selecting the tab brings up the
        // history screen.
        shell.showPage({});
        shell.selectTab(main_pages::history);
        auto &screen = screenOf<HistoryScreen>(shell);
        waitUntil([&screen] { return screen.display() == HistoryScreen::Display::Empty; });
    });
    add("update-available", [scene](MainShell &shell) {
        shell.selectTab(main_pages::record);
        emit scene->adapter.updates().available(QStringLiteral("0.3.0"));
        waitUntil([&shell] { return shell.updateBanner()->shown(); });
    });
    // No install answer is queued yet, so the fake leaves this call open and the banner stays in
    // its installing state.
    add("update-installing", [](MainShell &shell) { shell.updateBanner()->install(); });
    add("update-failed-signed-out", [scene](MainShell &shell) {
        // Both answers are set up before signing out and installing, because the fake replies
        // within the call. The pending version brings the banner up after the sign-out, and the
        // queued failure then ends the installation.
        scene->adapter.updates().pendingUpdate = std::optional<QString>(QStringLiteral("0.3.0"));
        scene->adapter.updates().installAnswers.append(err(HostError::failure(QStringLiteral("signature mismatch"))));
        shell.signOut();
        waitUntil([&shell] { return shell.updateBanner()->shown(); });
        shell.updateBanner()->install();
        waitUntil([&shell] { return !shell.updateBanner()->installing(); });
    });
    return set;
}

} // namespace parlora::test
