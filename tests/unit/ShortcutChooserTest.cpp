/*
 * Runs a ShortcutChooser against a fake desktop adapter and that adapter's fake clock. A test
 * starts a run with choose(), then either feeds in shortcutTakenUp signals through pillAnswers()
 * or moves the clock, and reads the shared optional that the run's callback fills. A run ends with
 * the answer for its own accelerator or, without one, as ok after 3000 ms.
 */
#include "ui/main/ShortcutChooser.h"

#include "tests/support/Await.h"
#include "tests/support/FakeDesktopAdapter.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace parlora;
using namespace parlora::test;
using namespace std::chrono_literals;

namespace {

const QString asked = QStringLiteral("CommandOrControl+Shift+D");
const QString other = QStringLiteral("F8");

class ShortcutChooserTest : public ::testing::Test
{
protected:
    // The run's outcome, once it has one.
    std::shared_ptr<std::optional<ShortcutChoice>> choose(const QString &accelerator)
    {
        // Shared with the callback, so the target still exists if a run ends after the test has
        // let go of its pointer.
        auto outcome = std::make_shared<std::optional<ShortcutChoice>>();
        chooser.choose(accelerator, [outcome](ShortcutChoice choice) { *outcome = std::move(choice); });
        return outcome;
    }

    void pillAnswers(const QString &accelerator, bool ok)
    {
        emit adapter.shortcutTakenUp(accelerator, ok);
        QCoreApplication::processEvents();
    }

    FakeDesktopAdapter adapter;
    ShortcutChooser chooser { adapter, adapter.time };
};

TEST_F(ShortcutChooserTest, StoresTheShortcutThenTellsThePill)
{
    auto outcome = choose(asked);

    EXPECT_EQ(adapter.storage().get("parlora.shortcut"), asked);
    EXPECT_EQ(adapter.shortcutChanges, 1);
    EXPECT_FALSE(*outcome);
}

TEST_F(ShortcutChooserTest, APillAnsweringAtOnceIsHeard)
{
    // The answer is emitted while the run is still starting, so the chooser has to listen before
    // it tells the pill.
    adapter.pillAnswers = [&] { emit adapter.shortcutTakenUp(asked, false); };
    auto outcome = choose(asked);
    QCoreApplication::processEvents();

    ASSERT_TRUE(*outcome);
    EXPECT_EQ((*outcome)->reason, "taken");
}

TEST_F(ShortcutChooserTest, TheAnswerForTheAskedShortcutDecides)
{
    for (const bool ok : { true, false }) {
        auto outcome = choose(asked);
        pillAnswers(asked, ok);

        ASSERT_TRUE(*outcome);
        EXPECT_EQ((*outcome)->ok, ok);
        EXPECT_EQ((*outcome)->reason, ok ? "" : "taken");
        // An answered run must also drop its timeout, or it could end a second time.
        EXPECT_EQ(adapter.time->runningTimers(), 0);
    }
}

TEST_F(ShortcutChooserTest, AnAnswerForAnotherShortcutIsIgnoredAndSilenceCountsAsOk)
{
    auto outcome = choose(asked);
    pillAnswers(other, false);
    // One millisecond short of the limit; the next step reaches 3000 ms exactly.
    adapter.time->advance(2999ms);
    EXPECT_FALSE(*outcome);

    adapter.time->advance(1ms);

    ASSERT_TRUE(*outcome);
    EXPECT_TRUE((*outcome)->ok);
}

TEST_F(ShortcutChooserTest, OverlappingRunsEachWaitForTheirOwnAnswer)
{
    auto first = choose(other);
    adapter.time->advance(1000ms);
    auto second = choose(asked);

    pillAnswers(asked, false);
    EXPECT_FALSE(*first);
    ASSERT_TRUE(*second);
    EXPECT_FALSE((*second)->ok);

    // The first run began at 0 ms and is now at 1000 + 2000 ms, its limit.
    adapter.time->advance(2000ms);
    ASSERT_TRUE(*first);
    EXPECT_TRUE((*first)->ok);
    EXPECT_EQ(adapter.time->runningTimers(), 0);
}

} // namespace
