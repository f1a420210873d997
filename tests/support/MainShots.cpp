#include "src/host/bridge/WindowLabels.h"
#include "src/platform/Appearance.h"
#include "tests/support/Await.h"
#include "tests/support/FakeDesktopAdapter.h"
#include "tests/support/PageShots.h"
#include "tests/support/TestHttpServer.h"
#include "ui/core/service/NetworkTransport.h"
#include "ui/main/MainShell.h"
#include "ui/main/WindowAppearance.h"

#include <memory>

namespace parlora::test {
namespace {

// A shell over a test host, with a service that refuses every sign-in; the look follows the
// application palette that each round of shots sets, and nothing animates, so every shot shows a
// state's final look.
struct MainScene {
    platform::FixedAppearance desktop { { std::nullopt, true } };
    WindowAppearance appearance { desktop };
    FakeDesktopAdapter adapter;
    TestHttpServer service { [](const RecordedRequest &) {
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
    add("privacy-settings", [](MainShell &shell) { shell.showPage(main_pages::privacySettings); });
    add("terms-signed-in", [](MainShell &shell) { shell.showPage(main_pages::terms); });
    return set;
}

} // namespace parlora::test
