#include "src/host/bridge/WindowLabels.h"
#include "src/platform/Appearance.h"
#include "tests/support/Await.h"
#include "tests/support/FakeDesktopAdapter.h"
#include "tests/support/PageShots.h"
#include "tests/support/TestHttpServer.h"
#include "ui/core/service/NetworkTransport.h"
#include "ui/main/MainShell.h"
#include "ui/main/WindowAppearance.h"
#include "ui/main/history/HistoryScreen.h"

#include <memory>

namespace parlora::test {
namespace {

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

// A shell over a test host, with a service that lists a few dictations, has none of their
// recordings any more and refuses every sign-in; the look follows the application palette that
// each round of shots sets, and nothing animates, so every shot shows a state's final look.
struct MainScene {
    platform::FixedAppearance desktop { { std::nullopt, true } };
    WindowAppearance appearance { desktop };
    FakeDesktopAdapter adapter;
    TestHttpServer service { [](const RecordedRequest &request) {
        if (request.target.startsWith("/v1/history?"))
            return TestResponse::json(200, history);
        if (request.target.endsWith("/audio"))
            return TestResponse::json(410, R"({"error":"audio_expired","message":"expired"})");
        return TestResponse::json(401, R"({"error":"invalid_credentials","message":"wrong"})");
    } };
    MainShell shell { adapter, std::make_shared<NetworkTransport>(), service.baseUrl() };
};

using Step = std::function<void(MainShell &shell)>;

PageState state(std::shared_ptr<MainScene> scene, QString name, Step step)
{
    return { std::move(name), [scene, step = std::move(step)](QQuickItem &root) -> Result<Done, QString> {
                if (!root.property("shell").value<QObject *>()) {
                    scene->shell.start();
                    root.setProperty("appearance", QVariant::fromValue(&scene->appearance));
                    root.setProperty("shell", QVariant::fromValue(&scene->shell));
                }
                step(scene->shell);
                return Done {};
            } };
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
    auto &screen = *qobject_cast<HistoryScreen *>(shell.screen());
    waitUntil([&screen] { return screen.display() == "list"; });
}

// A copied text, and a recording that is no longer kept.
void copyAndPlayExpired(MainShell &shell)
{
    auto &screen = *qobject_cast<HistoryScreen *>(shell.screen());
    screen.entries().at(0)->copy();
    screen.entries().at(2)->play();
    waitUntil([&screen] { return !screen.entries().at(2)->error().isEmpty() && !screen.message().isEmpty(); });
}

} // namespace

ShotSet mainShots()
{
    auto scene = std::make_shared<MainScene>();
    ShotSet set { host::mainWindowLabel, {} };
    auto add = [&](QString name, Step step) { set.states.push_back(state(scene, std::move(name), std::move(step))); };
    add("sign-in", [](MainShell &) {});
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
    add("signed-in", [](MainShell &shell) {
        shell.showPage({});
        shell.signIn("shot-token");
    });
    for (const QString &tab : main_pages::tabs)
        add("tab-" + tab, [tab](MainShell &shell) { shell.selectTab(tab); });
    add("history-list", historyList);
    add("history-copied-and-expired", copyAndPlayExpired);
    add("privacy-settings", [](MainShell &shell) { shell.showPage(main_pages::privacySettings); });
    add("terms-signed-in", [](MainShell &shell) { shell.showPage(main_pages::terms); });
    return set;
}

} // namespace parlora::test
