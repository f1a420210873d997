#include "tests/support/QtPrinters.h"
#include "ui/core/settings/Preferences.h"
#include "ui/core/settings/SettingsStore.h"
#include "ui/core/shortcuts/ShortcutCatalog.h"
#include "ui/pill/GestureTracker.h"
#include "ui/pill/PillStatus.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace parlora;
using namespace std::chrono_literals;

namespace {

using Action = GestureTracker::Action;
using Phase = DictationPhase;

struct Step {
    qint64 at;
    bool press;
    Phase phase;
    Action expected;
};

struct GestureCase {
    const char *name;
    std::vector<Step> steps;
};

class Gestures : public ::testing::TestWithParam<GestureCase>
{
};

TEST_P(Gestures, TurnPressesIntoStartAndStop)
{
    qint64 now = 0;
    GestureTracker tracker([&] { return now; });
    for (const Step &step : GetParam().steps) {
        now = step.at;
        const Action action = step.press ? tracker.pressed(step.phase) : tracker.released(step.phase);
        EXPECT_EQ(action, step.expected) << (step.press ? "press" : "release") << " at " << step.at;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Gestures,
    ::testing::Values(
        GestureCase { "tap_then_tap",
            { { 0, true, Phase::idle, Action::start }, { 299, false, Phase::recording, Action::none },
                { 2000, true, Phase::recording, Action::stop }, { 2100, false, Phase::transcribing, Action::none } } },
        GestureCase {
            "hold", { { 0, true, Phase::idle, Action::start }, { 300, false, Phase::recording, Action::stop } } },
        GestureCase { "long_press_that_stopped_releases_into_nothing",
            { { 0, true, Phase::idle, Action::start }, { 100, false, Phase::recording, Action::none },
                { 1000, true, Phase::recording, Action::stop }, { 5000, false, Phase::recording, Action::none } } },
        GestureCase { "busy_transcribing",
            { { 0, true, Phase::transcribing, Action::none }, { 900, false, Phase::transcribing, Action::none } } },
        GestureCase { "release_without_press", { { 0, false, Phase::recording, Action::none } } },
        GestureCase { "hold_released_after_recording_already_ended",
            { { 0, true, Phase::idle, Action::start }, { 400, false, Phase::idle, Action::none } } }),
    [](const auto &param) { return std::string(param.param.name); });

TEST(ShortcutCatalog, ShowsKeyNamesOfThePlatform)
{
    EXPECT_EQ(displayAccelerator("CommandOrControl+Shift+Space", false), "Ctrl+Shift+Space");
    EXPECT_EQ(displayAccelerator("CommandOrControl+Alt+Space", true), "Cmd+Option+Space");
    EXPECT_EQ(displayAccelerator("Alt+Shift+D", true), "Option+Shift+D");
    EXPECT_EQ(displayAccelerator("Alt+Shift+D", false), "Alt+Shift+D");
    EXPECT_EQ(displayAccelerator("F8", true), "F8");
    EXPECT_EQ(displayAccelerator("F8", false), "F8");
}

TEST(ShortcutCatalog, ReadsOnlyExactCatalogEntries)
{
    QTemporaryDir dir;
    SettingsStore store(dir.path() + "/settings.json");
    EXPECT_EQ(Preferences(store).shortcut(), "CommandOrControl+Shift+Space");
    store.set("parlora.shortcut", "Alt+Shift+D");
    EXPECT_EQ(Preferences(store).shortcut(), "Alt+Shift+D");
    for (const char *invalid : { "alt+shift+d", "Alt + Shift + D", "Ctrl+Q", "" }) {
        store.set("parlora.shortcut", invalid);
        EXPECT_EQ(Preferences(store).shortcut(), "CommandOrControl+Shift+Space") << invalid;
        EXPECT_EQ(store.get("parlora.shortcut"), invalid) << "the stored text is left alone";
    }
}

TEST(PillStatus, FormatsElapsedTime)
{
    const std::vector<std::pair<qint64, const char *>> cases { { 0, "0:00" }, { 7, "0:07" }, { 60, "1:00" },
        { 295, "4:55" }, { 600, "10:00" }, { 6000, "100:00" } };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(formatElapsed(seconds), text) << seconds;
}

TEST(PillStatus, TextsAndHideDelays)
{
    using Kind = PillStatus::Kind;
    EXPECT_EQ(
        statusText(PillStatus::listening(7), false), QString::fromUtf8("Listening 0:07 · release or tap to finish"));
    EXPECT_EQ(statusText(PillStatus::of(Kind::working), false), QString::fromUtf8("Working…"));
    EXPECT_EQ(statusText(PillStatus::of(Kind::inserted), false), QString::fromUtf8("Inserted ✓"));
    EXPECT_EQ(statusText(PillStatus::of(Kind::copied), true), QString::fromUtf8("Copied — press Cmd+V"));
    EXPECT_EQ(statusText(PillStatus::of(Kind::copied), false), QString::fromUtf8("Copied — press Ctrl+V"));
    EXPECT_EQ(statusText(PillStatus::of(Kind::no_speech), false), "No speech detected");
    EXPECT_EQ(statusText(PillStatus::of(Kind::signed_out), false), "Sign in to Parlora first");
    EXPECT_EQ(statusText(PillStatus::error("  Exact   text. "), false), "  Exact   text. ");

    EXPECT_EQ(hideDelay(PillStatus::listening(3)), std::nullopt);
    EXPECT_EQ(hideDelay(PillStatus::of(Kind::working)), std::nullopt);
    EXPECT_EQ(hideDelay(PillStatus::of(Kind::inserted)), 1000ms);
    EXPECT_EQ(hideDelay(PillStatus::of(Kind::copied)), 3000ms);
    EXPECT_EQ(hideDelay(PillStatus::of(Kind::no_speech)), 4000ms);
    EXPECT_EQ(hideDelay(PillStatus::of(Kind::signed_out)), 4000ms);
    EXPECT_EQ(hideDelay(PillStatus::error("x")), 4000ms);
}

TEST(PillStatus, TheCopiedHintNamesTheKeysThatPasteInTheTarget)
{
    struct Case {
        PasteChord chord;
        bool mac;
        const char *text;
    };
    for (const Case &c : { Case { PasteChord::ctrlV, false, "Copied — press Ctrl+V" },
             Case { PasteChord::ctrlShiftV, false, "Copied — press Ctrl+Shift+V" },
             Case { PasteChord::shiftInsert, false, "Copied — press Shift+Insert" },
             Case { PasteChord::ctrlShiftV, true, "Copied — press Cmd+V" } })
        EXPECT_EQ(statusText(PillStatus::copied(c.chord), c.mac), QString::fromUtf8(c.text)) << c.text;
}

} // namespace
