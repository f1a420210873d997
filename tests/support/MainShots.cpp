#include "src/host/bridge/WindowLabels.h"
#include "src/platform/Appearance.h"
#include "tests/support/Await.h"
#include "tests/support/FakeDesktopAdapter.h"
#include "tests/support/PageShots.h"
#include "tests/support/TestHttpServer.h"
#include "ui/core/service/NetworkTransport.h"
#include "ui/main/MainShell.h"
#include "ui/main/WindowAppearance.h"
#include "ui/main/dictionary/DictionaryScreen.h"
#include "ui/main/privacy/PrivacySettingsPage.h"

#include <memory>

namespace parlora::test {
namespace {

// The service as the screens see it; it refuses every sign-in.
TestResponse serviceAnswer(const RecordedRequest &request)
{
    if (request.target == "/v1/dictionary") {
        return TestResponse::json(200,
            request.method == "PUT" ? request.body : QByteArray(R"({"terms":["Kubernetes","PostgreSQL","Parlora"]})"));
    }
    if (request.target == "/v1/me/settings")
        return TestResponse::json(200, request.method == "GET" ? R"({"save_audio":false})" : "{}");
    if (request.target == "/v1/me/history")
        return TestResponse::json(200, R"({"deleted":12,"more":false})");
    return TestResponse::json(401, R"({"error":"invalid_credentials","message":"wrong"})");
}

// A shell over a test host and service; the look follows the application palette that each round
// of shots sets, and nothing animates, so every shot shows a state's final look.
struct MainScene {
    platform::FixedAppearance desktop { { std::nullopt, true } };
    WindowAppearance appearance { desktop };
    FakeDesktopAdapter adapter;
    TestHttpServer service { serviceAnswer };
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

template <typename Screen>
Screen &screenOf(MainShell &shell)
{
    return *qobject_cast<Screen *>(shell.screen());
}

void showPrivacySettings(MainShell &shell)
{
    shell.showPage(main_pages::privacySettings);
    waitUntil([&shell] { return !screenOf<PrivacySettingsPage>(shell).saveRecordings(); });
}

void deleteHistory(MainShell &shell)
{
    auto &page = screenOf<PrivacySettingsPage>(shell);
    page.openConfirmation(QStringLiteral("history"));
    page.confirmDeletion();
    waitUntil([&page] { return page.busy().isEmpty(); });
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
    // The dictionary shows while it loads.
    scene->service.hold("/v1/dictionary");
    for (const QString &tab : main_pages::tabs)
        add("tab-" + tab, [tab](MainShell &shell) { shell.selectTab(tab); });
    add("dictionary-loaded", [scene](MainShell &shell) {
        waitUntil([scene] { return scene->service.heldCount() == 1; });
        scene->service.hold({});
        scene->service.answerHeld();
        waitUntil([&shell] { return screenOf<DictionaryScreen>(shell).loaded(); });
    });
    add("dictionary-saved", [](MainShell &shell) {
        auto &screen = screenOf<DictionaryScreen>(shell);
        screen.setText(screen.text() + "\nkubectl");
        screen.save();
        waitUntil([&screen] { return !screen.saving(); });
    });
    add("privacy-settings", showPrivacySettings);
    add("privacy-confirm-recordings",
        [](MainShell &shell) { screenOf<PrivacySettingsPage>(shell).openConfirmation(QStringLiteral("recordings")); });
    add("privacy-confirm-history",
        [](MainShell &shell) { screenOf<PrivacySettingsPage>(shell).openConfirmation(QStringLiteral("history")); });
    add("privacy-deleted", deleteHistory);
    add("privacy-delete-account", [](MainShell &shell) {
        auto &page = screenOf<PrivacySettingsPage>(shell);
        page.setSaveRecordings(true);
        page.openAccountForm();
        page.setTypedConfirmation(PrivacySettingsPage::confirmationWord);
    });
    add("terms-signed-in", [](MainShell &shell) { shell.showPage(main_pages::terms); });
    return set;
}

} // namespace parlora::test
