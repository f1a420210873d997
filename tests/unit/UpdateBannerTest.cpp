/*
 * Follows the update banner over a fake updates interface: it asks for a pending version when
 * built, listens for announced ones, and offers a button that installs. Tests script the pending
 * version before they build a banner and queue install answers before they press; a press without
 * a queued answer leaves the banner installing. The last test looks at the shell, which owns the
 * banner and replaces it as its views change.
 */
#include "ui/main/UpdateBanner.h"

#include "tests/support/Await.h"
#include "tests/support/FakeDesktopAdapter.h"
#include "tests/support/QtPrinters.h"
#include "ui/core/service/NetworkTransport.h"
#include "ui/main/MainShell.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using namespace parlora;
using namespace parlora::test;

namespace {

const QString failureSentence = "Parlora 0.3.0 is available. Couldn't install the update. Check your connection and "
                                "try again, or use the tray menu.";

class UpdateBannerTest : public ::testing::Test
{
protected:
    void announce(const QString &version)
    {
        // Events run after the signal, so the banner can be read as soon as this returns.
        emit adapter.updates().available(version);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<UpdateBanner> makeBanner()
    {
        auto banner = std::make_unique<UpdateBanner>(adapter.updates());
        // Lets the answer about the pending version arrive before the test reads the banner.
        QCoreApplication::processEvents();
        return banner;
    }

    FakeDesktopAdapter adapter;
};

TEST_F(UpdateBannerTest, ShowsThePendingVersionAndEachAnnouncedOne)
{
    adapter.updates().pendingUpdate = std::optional<QString>("0.3.0");
    const auto banner = makeBanner();
    EXPECT_TRUE(banner->shown());
    EXPECT_EQ(banner->sentence(), "Parlora 0.3.0 is available.");
    EXPECT_EQ(banner->buttonText(), "Restart to update");

    announce("0.3.1");
    EXPECT_EQ(banner->sentence(), "Parlora 0.3.1 is available.");
}

TEST_F(UpdateBannerTest, StaysHiddenUntilAnnouncedWhenPendingIsNoneOrFails)
{
    // The first value is an answer without an update, the second a failed question. Both leave the
    // banner hidden, and neither stops it from hearing a later announcement.
    for (const auto &pending : { Result<std::optional<QString>, HostError>(std::optional<QString>()),
             Result<std::optional<QString>, HostError>(err(HostError::failure("no host"))) }) {
        adapter.updates().pendingUpdate = pending;
        const auto banner = makeBanner();
        EXPECT_FALSE(banner->shown());
        announce("0.3.0");
        EXPECT_TRUE(banner->shown());
        EXPECT_EQ(banner->sentence(), "Parlora 0.3.0 is available.");
    }
}

TEST_F(UpdateBannerTest, FailedInstallShowsTheSentenceAndAPressClearsIt)
{
    adapter.updates().pendingUpdate = std::optional<QString>("0.3.0");
    const auto banner = makeBanner();

    // No answer is queued yet, so this installation stays open for the checks that follow.
    banner->install();
    EXPECT_TRUE(banner->installing());
    EXPECT_EQ(banner->buttonText(), "Updating…");
    // An announcement during the installation changes the version, not the button.
    announce("0.3.0");
    // Meant for the second banner below. The repeated press on the first one must not reach the
    // installer, or it would use this answer up.
    adapter.updates().installAnswers.append(err(HostError::failure("signature mismatch")));
    banner->install();
    EXPECT_EQ(adapter.updates().installCalls, 1) << "the button is disabled while installing";

    auto failing = std::make_unique<UpdateBanner>(adapter.updates());
    QCoreApplication::processEvents();
    failing->install();
    ASSERT_TRUE(waitUntil([&] { return !failing->installing(); }));
    EXPECT_EQ(failing->sentence(), failureSentence);
    EXPECT_EQ(failing->buttonText(), "Restart to update");

    // The queue is empty again, so the banner stays in its installing state, where the failure
    // text must already be gone.
    failing->install();
    EXPECT_EQ(failing->sentence(), "Parlora 0.3.0 is available.");
    EXPECT_EQ(failing->buttonText(), "Updating…");
}

TEST_F(UpdateBannerTest, AnAnswerWithoutRestartHidesTheNotice)
{
    adapter.updates().pendingUpdate = std::optional<QString>("0.3.0");
    const auto banner = makeBanner();
    // Success normally ends in a restart. When an answer comes back instead, there is nothing left
    // to offer, so the banner hides.
    adapter.updates().installAnswers.append(Done {});
    banner->install();
    ASSERT_TRUE(waitUntil([&] { return !banner->installing(); }));
    EXPECT_FALSE(banner->shown());
}

TEST_F(UpdateBannerTest, ShellBuildsABannerAfreshForEachViewButNotForDocuments)
{
    MainShell shell { adapter, std::make_shared<NetworkTransport>(), "http://127.0.0.1:9" };
    shell.start();
    ASSERT_NE(shell.updateBanner(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shell.updateBanner()->shown());

    // Announced while a document is open: the rebuilt banner asks again when the user comes back.
    shell.showPage("terms");
    EXPECT_EQ(shell.updateBanner(), nullptr);
    // Set without an announcement, so the new banner can learn of the version only by asking.
    adapter.updates().pendingUpdate = std::optional<QString>("0.3.0");
    shell.showPage("");
    QCoreApplication::processEvents();
    ASSERT_NE(shell.updateBanner(), nullptr);
    EXPECT_EQ(shell.updateBanner()->sentence(), "Parlora 0.3.0 is available.");

    // Kept for its address only and not to be dereferenced after signIn(), which replaces the
    // banner.
    const UpdateBanner *signedOut = shell.updateBanner();
    shell.signIn("tok");
    EXPECT_NE(shell.updateBanner(), signedOut);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shell.updateBanner()->shown());
}

} // namespace
