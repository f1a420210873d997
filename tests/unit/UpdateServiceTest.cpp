// The update service's flows over a scripted installer: the feed and the bundle are the installer's
// side, which its own tests cover for real.
#include "src/updater/UpdateService.h"

#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <QLoggingCategory>
#include <QScopeGuard>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

using namespace parlora;
using namespace parlora::updater;
using parlora::test::await;
using parlora::test::waitUntil;

namespace {

using CheckAnswer = Result<std::optional<UpdateRecord>, QString>;
using InstallAnswer = Result<Done, QString>;
using InstallResult = Result<Done, QString>;

// Only the version is filled in, the one field these tests look at.
UpdateRecord release(const QString &version)
{
    UpdateRecord record;
    record.version = version;
    return record;
}

// A check can end in three ways that the service must keep apart: a record, success without a
// record, and an error. The first sets the pending update, the second clears it, and the third
// leaves it as it was.
const CheckAnswer found030 = CheckAnswer(std::optional(release("0.3.0")));
const CheckAnswer nothingNewer = CheckAnswer(std::optional<UpdateRecord>());
const CheckAnswer offline = CheckAnswer(err(QStringLiteral("Could not fetch a valid release JSON from the remote")));
const QString badSignature = QStringLiteral("the update package's signature does not verify");

// What the feed and the bundle answer, in order. A call without a scripted answer waits until
// the test gives one through the held callback.
struct Script {
    std::deque<CheckAnswer> checks;
    std::deque<InstallAnswer> installs;
    // Held callbacks stay in the vector after the test has called them, so later ones are reached
    // by index: heldChecks[1] is the second check that found no scripted answer.
    std::vector<Callback<std::optional<UpdateRecord>, QString>> heldChecks;
    std::vector<Callback<Done, QString>> heldInstalls;
    int checksAsked = 0;
    QStringList installed;
    // Installers that exist right now, counted by their constructor and destructor. Zero shows
    // that the service has let go of them.
    int alive = 0;
    int cancelled = 0;
    // When set, makeInstaller fails with this text and no installer is built.
    std::optional<QString> cannotMake;
};

// Keeps its state in the Script it refers to, because the service makes an installer for a piece
// of work and drops it afterwards, while the counts and the queued answers have to last for the
// whole test.
class ScriptedInstaller final : public UpdateInstaller
{
public:
    explicit ScriptedInstaller(Script &script) : m_script(script) { ++m_script.alive; }
    ~ScriptedInstaller() override { --m_script.alive; }

    void check(Callback<std::optional<UpdateRecord>, QString> done) override
    {
        ++m_script.checksAsked;
        if (m_script.checks.empty())
            return m_script.heldChecks.push_back(std::move(done));
        // The answer is copied and removed before done() runs, since the callback may lead to
        // another check that reads the same queue. Nothing after the call touches the installer,
        // which the callback may have caused to be destroyed.
        const CheckAnswer answer = m_script.checks.front();
        m_script.checks.pop_front();
        done(answer);
    }

    void install(const UpdateRecord &record, Callback<Done, QString> done) override
    {
        // Noted before the answer is known, so `installed` lists the attempts, including those
        // that fail or are still held.
        m_script.installed.append(record.version);
        if (m_script.installs.empty())
            return m_script.heldInstalls.push_back(std::move(done));
        const InstallAnswer answer = m_script.installs.front();
        m_script.installs.pop_front();
        done(answer);
    }

    // Counts the call and nothing more. A held callback stays with the script, so a test can still
    // answer an installation after it was cancelled.
    void cancel() override { ++m_script.cancelled; }

private:
    Script &m_script;
};

// The updater's warnings while it lives.
class UpdaterWarnings
{
public:
    UpdaterWarnings()
    {
        // The list is static and outlives this object, so lines from an earlier test have to be
        // removed first.
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("parlora.updater.warning=true"));
        // Qt takes a plain function pointer here, so the lambda can't capture anything and has to
        // write to a static list. While it is installed, messages from other categories are
        // dropped and not passed on to the previous handler.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            // The string_view makes this a comparison of text; two plain pointers would be
            // compared by address.
            if (std::string_view(context.category) == "parlora.updater")
                lines().append(text);
        });
    }
    ~UpdaterWarnings()
    {
        // The handler belongs to the whole process, so the previous one must come back before the
        // next test logs.
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules({});
    }

    static QStringList &lines()
    {
        static QStringList seen;
        return seen;
    }

private:
    QtMessageHandler m_previous = nullptr;
};

class UpdateServiceTest : public testing::Test
{
protected:
    UpdateServiceTest()
    {
        // Connected before a test body runs, so an announcement from the very first check is
        // heard.
        QObject::connect(
            &service, &UpdateService::updateAvailable, [this](const QString &version) { heard.append(version); });
    }

    // The lambdas read the fixture's members when they are called, so a test can change
    // script.cannotMake or restartAnswer long after the service was built.
    UpdateServiceParts parts()
    {
        return {
            .makeInstaller = [this]() -> Result<std::unique_ptr<UpdateInstaller>, QString> {
                if (script.cannotMake)
                    return err(*script.cannotMake);
                return std::unique_ptr<UpdateInstaller>(std::make_unique<ScriptedInstaller>(script));
            },
            .setLabel = [this](const QString &text) { labels.append(text); },
            .restart = [this]() -> Result<Done, QString> {
                ++restarts;
                return restartAnswer;
            },
        };
    }

    // For installations that answer: those that fail and those with nothing pending. One that ends
    // in a restart gives no answer, so a test of that case calls service.install() itself.
    InstallResult install()
    {
        return await<Done, QString>([&](auto done) { service.install(std::move(done)); });
    }

    std::optional<QString> pendingUpdate() const { return service.pendingVersion(); }

    // A check run the way the background runs them, until its outcome is back.
    Result<std::optional<QString>, QString> check()
    {
        return await<std::optional<QString>, QString>([&](auto done) { service.check(std::move(done)); });
    }

    // `count` is the total since `labels` was last cleared, not the number of new labels. With two
    // labels already there, a click that adds two more needs 4.
    void clickAndWaitForLabels(qsizetype count)
    {
        service.trayClicked();
        ASSERT_TRUE(waitUntil([&] { return labels.size() >= count; }));
    }

    Script script;
    QStringList labels;
    QStringList heard;
    int restarts = 0;
    Result<Done, QString> restartAnswer = Done {};
    // Stays the last member: its parts use the ones above, which are therefore built before the
    // service and destroyed after it.
    UpdateService service { std::make_shared<Pending>(), parts() };
};

} // namespace

TEST_F(UpdateServiceTest, ABackgroundCheckThatFindsAnUpdateTellsTheTrayTheWindowsAndPendingUpdate)
{
    script.checks = { found030 };
    // The first check is due at once and the next in an hour, so exactly one runs during the test.
    service.start({ .first = std::chrono::milliseconds(0), .every = std::chrono::hours(1) });

    ASSERT_TRUE(waitUntil([&] { return heard.size() == 1; }));
    EXPECT_EQ(labels, QStringList { "Update to 0.3.0 and restart" });
    EXPECT_EQ(heard, QStringList { "0.3.0" });
    EXPECT_EQ(pendingUpdate(), "0.3.0");
    EXPECT_EQ(script.alive, 0) << "an installer is kept no longer than its work";
}

TEST_F(UpdateServiceTest, BackgroundChecksRepeatFromTheEndOfTheLastAndOnlyLogTheirFailures)
{
    const UpdaterWarnings warnings;
    const auto every = std::chrono::milliseconds(30);
    service.start({ .first = std::chrono::milliseconds(0), .every = every });
    ASSERT_TRUE(waitUntil([&] { return script.heldChecks.size() == 1; }));

    // Five intervals pass with the first check still unanswered; a timer that kept its own beat
    // would have asked again by now.
    test::runFor(every * 5);
    EXPECT_EQ(script.checksAsked, 1) << "the next check waits for the end of this one";

    // The failure ends the first check, and only then does the 30 ms wait for the second begin.
    // The label stays untouched, because nobody asked for this check.
    script.heldChecks.front()(offline);
    ASSERT_TRUE(waitUntil([&] { return script.checksAsked == 2; }));
    EXPECT_TRUE(labels.isEmpty());
    EXPECT_EQ(warnings.lines(), QStringList { "update check failed: " + offline.error() });

    // While it stays pending, each check announces the update again.
    script.heldChecks[1](found030);
    // One answer, for the third check. A fourth would be held, so `heard` stops at two.
    script.checks = { found030 };
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(labels, QStringList({ "Update to 0.3.0 and restart", "Update to 0.3.0 and restart" }));
}

TEST_F(UpdateServiceTest, TheTrayWithNothingPendingChecksAndShowsTheOutcome)
{
    // The service is shared by all cases, so "update found" has to come last: it leaves 0.3.0
    // pending, and the next tray click would install it and not check.
    const struct {
        const char *name;
        std::optional<CheckAnswer> answer;
        std::optional<QString> cannotMake;
        QString shown;
        QString warning;
        std::optional<QString> pending;
    } cases[] = {
        { "no newer version", nothingNewer, {}, "Parlora is up to date", {}, {} },
        { "feed failure", offline, {}, "Couldn't check for updates", "update check failed: " + offline.error(), {} },
        { "no installer", {}, "this build has no update installer", "Couldn't check for updates",
            "update check failed: this build has no update installer", {} },
        { "update found", found030, {}, "Update to 0.3.0 and restart", {}, "0.3.0" },
    };
    for (const auto &tried : cases) {
        SCOPED_TRACE(tried.name);
        const UpdaterWarnings warnings;
        labels.clear();
        heard.clear();
        script.cannotMake = tried.cannotMake;
        if (tried.answer)
            script.checks = { *tried.answer };

        // A click sets two labels, one for the progress and one for the outcome.
        clickAndWaitForLabels(2);
        EXPECT_EQ(labels, QStringList({ "Checking for updates\u2026", tried.shown }));
        EXPECT_EQ(warnings.lines(), tried.warning.isEmpty() ? QStringList() : QStringList { tried.warning });
        EXPECT_EQ(pendingUpdate(), tried.pending);
        EXPECT_TRUE(script.installed.isEmpty());
    }
}

TEST_F(UpdateServiceTest, TheTrayInstallsAPendingUpdateWithoutCheckingAndRestarts)
{
    script.checks = { found030 };
    ASSERT_TRUE(check().ok());
    script.installs = { InstallAnswer(Done {}) };
    // Drops the label that the preparing check has set, so only those of the click remain.
    labels.clear();

    service.trayClicked();
    ASSERT_TRUE(waitUntil([&] { return restarts == 1; }));
    EXPECT_EQ(labels, QStringList { "Updating Parlora\u2026" });
    EXPECT_EQ(script.installed, QStringList { "0.3.0" });
    // The one check is the preparing one; the click itself added none.
    EXPECT_EQ(script.checksAsked, 1);
}

TEST_F(UpdateServiceTest, InstallUpdateRestartsWithoutAnswering)
{
    script.checks = { found030 };
    ASSERT_TRUE(check().ok());
    script.installs = { InstallAnswer(Done {}) };

    std::optional<InstallResult> installAnswer;
    // Called directly, because the fixture's install() would wait for an answer that must not
    // come.
    service.install([&](InstallResult answer) { installAnswer.emplace(std::move(answer)); });
    ASSERT_TRUE(waitUntil([&] { return restarts == 1; }));
    // Gives an answer that was wrongly queued the chance to arrive before the last check.
    QCoreApplication::processEvents();
    EXPECT_EQ(pendingUpdate(), std::nullopt);
    EXPECT_FALSE(installAnswer);
}

TEST_F(UpdateServiceTest, AFailedInstallationDropsTheUpdateAndTheNextChoiceChecksAfresh)
{
    const UpdaterWarnings warnings;
    // Two rounds are scripted: the first installation is asked for by install(), the second by the
    // tray.
    script.checks = { found030, found030 };
    ASSERT_TRUE(check().ok());
    script.installs = { InstallAnswer(err(badSignature)), InstallAnswer(err(badSignature)) };
    labels.clear();

    const InstallResult failed = install();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), badSignature);
    EXPECT_EQ(labels, QStringList({ "Updating Parlora\u2026", "Check for updates" }));
    EXPECT_EQ(pendingUpdate(), std::nullopt);

    // With nothing pending the call succeeds without reaching an installer, as the unchanged list
    // below shows.
    EXPECT_TRUE(install().ok()) << "nothing pending";
    EXPECT_EQ(script.installed, QStringList { "0.3.0" });

    // The tray checks again, finds the update, and a second choice installs it, which fails too.
    clickAndWaitForLabels(4);
    EXPECT_EQ(labels.mid(2), QStringList({ "Checking for updates\u2026", "Update to 0.3.0 and restart" }));
    // The total of 6 is made up of two labels from the failed installation, two from the new check
    // and two from this second installation.
    clickAndWaitForLabels(6);
    EXPECT_EQ(labels.mid(4), QStringList({ "Updating Parlora\u2026", "Check for updates" }));
    // A list of two equal lines, one for each failed installation.
    EXPECT_EQ(warnings.lines(), QStringList(2, "update failed: " + badSignature));
    EXPECT_EQ(restarts, 0);
}

TEST_F(UpdateServiceTest, ACheckThatFindsNothingEmptiesPendingButLeavesTheLabel)
{
    script.checks = { found030, nothingNewer };
    ASSERT_TRUE(check().ok());
    // This check clears the pending version but leaves the label, which still offers 0.3.0.
    const auto none = check();
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.value(), std::nullopt);
    EXPECT_EQ(pendingUpdate(), std::nullopt);
    EXPECT_EQ(labels, QStringList { "Update to 0.3.0 and restart" });

    script.checks = { nothingNewer };
    // The click goes by the pending version and not by the label, so it checks although the label
    // still speaks of an update.
    clickAndWaitForLabels(3);
    EXPECT_EQ(labels.mid(1), QStringList({ "Checking for updates\u2026", "Parlora is up to date" }));
    EXPECT_TRUE(script.installed.isEmpty());
}

TEST_F(UpdateServiceTest, AFailedCheckLeavesThePendingUpdate)
{
    script.checks = { found030, offline };
    ASSERT_TRUE(check().ok());
    // A failed check doesn't tell whether 0.3.0 is still on offer, so the version stays pending,
    // unlike after a check that found nothing.
    const auto failed = check();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), offline.error());
    EXPECT_EQ(pendingUpdate(), "0.3.0");
}

TEST_F(UpdateServiceTest, OneUpdateIsInstalledAtMostOnce)
{
    script.checks = { found030 };
    ASSERT_TRUE(check().ok());

    std::optional<InstallResult> first;
    std::optional<InstallResult> second;
    service.install([&](InstallResult answer) { first.emplace(std::move(answer)); });
    // No installation is scripted, so the first one is held open and the second request meets it
    // while it runs.
    ASSERT_TRUE(waitUntil([&] { return script.heldInstalls.size() == 1; }));
    service.install([&](InstallResult answer) { second.emplace(std::move(answer)); });

    // A single answer from the installer has to end both requests, since the second joined the
    // first and started no work of its own.
    script.heldInstalls.front()(InstallAnswer(err(badSignature)));
    ASSERT_TRUE(waitUntil([&] { return first.has_value() && second.has_value(); }));
    for (const auto &answer : { *first, *second }) {
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.error(), badSignature);
    }
    EXPECT_EQ(script.installed, QStringList { "0.3.0" });
    EXPECT_TRUE(install().ok()) << "nothing pending any more";
}

TEST_F(UpdateServiceTest, AFailedInstallationLogsItsReasonOnTheBannersRoadToo)
{
    const UpdaterWarnings warnings;
    script.checks = { found030 };
    ASSERT_TRUE(check().ok());
    script.installs = { InstallAnswer(err(badSignature)) };

    // The caller hears the reason, and the log gets the same reason exactly once.
    ASSERT_FALSE(install().ok());
    EXPECT_EQ(warnings.lines(), QStringList { "update failed: " + badSignature });
}

TEST_F(UpdateServiceTest, WhileAnUpdateInstallsNeitherTheTrayNorTheBannerNorABackgroundCheckStartsAnother)
{
    script.checks = { found030 };
    ASSERT_TRUE(check().ok());
    labels.clear();
    service.trayClicked();
    // The installation has to be under way before the other three roads are tried against it.
    ASSERT_TRUE(waitUntil([&] { return script.heldInstalls.size() == 1; }));

    // The feed still offers 0.3.0: a check now would make it pending again.
    script.checks = { found030, found030, found030 };
    // With 20 ms between checks, the 200 ms below give the background several chances to start
    // one.
    service.start({ .first = std::chrono::milliseconds(0), .every = std::chrono::milliseconds(20) });
    service.trayClicked();
    std::optional<InstallResult> banner;
    service.install([&](InstallResult answer) { banner.emplace(std::move(answer)); });
    service.trayClicked();
    test::runFor(std::chrono::milliseconds(200));
    EXPECT_EQ(script.installed, QStringList { "0.3.0" });
    EXPECT_EQ(labels, QStringList { "Updating Parlora\u2026" });
    // The banner's request is neither refused nor answered early; it waits for the installation
    // that the tray began.
    EXPECT_FALSE(banner.has_value());

    script.heldInstalls.front()(InstallAnswer(err(badSignature)));
    ASSERT_TRUE(waitUntil([&] { return banner.has_value(); }));
    ASSERT_FALSE(banner->ok()) << "the banner hears how the installation it joined ended";
    EXPECT_EQ(banner->error(), badSignature);
    // Only the first two labels are compared: after the failure the background checks go on and
    // may add labels of their own.
    EXPECT_EQ(labels.mid(0, 2), QStringList({ "Updating Parlora\u2026", "Check for updates" }));
    EXPECT_EQ(restarts, 0);
}

TEST_F(UpdateServiceTest, ARestartThatFailsIsAFailedInstallationThatTheTrayAndTheBannerHear)
{
    const UpdaterWarnings warnings;
    script.checks = { found030 };
    ASSERT_TRUE(check().ok());
    // The installer succeeds, so the failure below can come only from the restart.
    script.installs = { InstallAnswer(Done {}) };
    restartAnswer = err(QStringLiteral("cannot start the updated program: Permission denied"));
    labels.clear();

    const InstallResult installed = install();
    ASSERT_FALSE(installed.ok());
    EXPECT_EQ(installed.error(), restartAnswer.error());
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(labels, QStringList({ "Updating Parlora\u2026", "Check for updates" }));
    EXPECT_EQ(warnings.lines(), QStringList { "update failed: " + restartAnswer.error() });

    script.checks = { nothingNewer };
    // The failed restart has dropped the pending update, so this click checks and adds two labels
    // to the two already there.
    clickAndWaitForLabels(4);
    EXPECT_EQ(labels.mid(2), QStringList({ "Checking for updates\u2026", "Parlora is up to date" }))
        << "the tray checks again";
}

TEST_F(UpdateServiceTest, OnceStoppedAnInstallationIsCancelledAndItsSuccessRestartsNothing)
{
    script.checks = { found030 };
    ASSERT_TRUE(check().ok());
    std::optional<InstallResult> answer;
    service.install([&](InstallResult installed) { answer.emplace(std::move(installed)); });
    // The installation must have reached the installer, or stop() would have nothing to cancel.
    ASSERT_TRUE(waitUntil([&] { return script.heldInstalls.size() == 1; }));

    // The scripted cancel() doesn't end the installation, so its success can still come in after
    // the stop.
    service.stop();
    EXPECT_EQ(script.cancelled, 1);
    // As when the password was given just before Quit.
    script.heldInstalls.front()(InstallAnswer(Done {}));
    // Nothing is expected to happen, so there is no condition to wait for; a fixed time lets a
    // wrong restart or answer show itself.
    test::runFor(std::chrono::milliseconds(100));
    EXPECT_EQ(restarts, 0);
    // The caller hears nothing either, since the service had been stopped before the result came.
    EXPECT_FALSE(answer.has_value());
}
