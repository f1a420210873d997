/*
 * Checks the rules of the pill that need no window: which press or release starts or stops a
 * dictation, how a shortcut is read and shown, and what a status says and how long it stays. Each
 * gesture case is a list of steps fed to one tracker, so the action expected for a step depends on
 * the steps before it. The platform is passed as a flag, so the texts for macOS and for the others
 * are checked on any machine.
 */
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
    // The phase the dictation is in when the key moves. The case sets it, since the tracker is
    // told the phase and does not work it out from its own actions.
    Phase phase;
    Action expected;
};

struct GestureCase {
    // Also becomes the name of the test, so it must be unique and made of letters, digits and
    // underscores, as GoogleTest requires.
    const char *name;
    std::vector<Step> steps;
};

class Gestures : public ::testing::TestWithParam<GestureCase>
{
};

TEST_P(Gestures, TurnPressesIntoStartAndStop)
{
    // New for each case but kept across its steps, because a release is judged by the press before
    // it.
    GestureTracker tracker;
    for (const Step &step : GetParam().steps) {
        const Action action = step.press ? tracker.pressed(step.phase, step.at) : tracker.released(step.phase, step.at);
        EXPECT_EQ(action, step.expected) << (step.press ? "press" : "release") << " at " << step.at;
    }
}

// The time between press and release tells a tap from a hold. Released at 299 the press was a tap
// and recording goes on until the next press; released at 300 it was a hold and recording stops. A
// press that itself stopped the recording does nothing on release, even after 4000 with the phase
// still Recording. A hold also gives no stop when the phase is already Idle.
INSTANTIATE_TEST_SUITE_P(Cases, Gestures,
    ::testing::Values(
        GestureCase { "tap_then_tap",
            { { 0, true, Phase::Idle, Action::Start }, { 299, false, Phase::Recording, Action::None },
                { 2000, true, Phase::Recording, Action::Stop }, { 2100, false, Phase::Transcribing, Action::None } } },
        GestureCase {
            "hold", { { 0, true, Phase::Idle, Action::Start }, { 300, false, Phase::Recording, Action::Stop } } },
        GestureCase { "long_press_that_stopped_releases_into_nothing",
            { { 0, true, Phase::Idle, Action::Start }, { 100, false, Phase::Recording, Action::None },
                { 1000, true, Phase::Recording, Action::Stop }, { 5000, false, Phase::Recording, Action::None } } },
        GestureCase { "busy_transcribing",
            { { 0, true, Phase::Transcribing, Action::None }, { 900, false, Phase::Transcribing, Action::None } } },
        GestureCase { "release_without_press", { { 0, false, Phase::Recording, Action::None } } },
        GestureCase { "hold_released_after_recording_already_ended",
            { { 0, true, Phase::Idle, Action::Start }, { 400, false, Phase::Idle, Action::None } } }),
    [](const auto &param) { return std::string(param.param.name); });

TEST(ShortcutCatalog, ShowsKeyNamesOfThePlatform)
{
    // The flag is true for macOS. Only CommandOrControl and Alt change their names with it; Shift
    // and the keys stay as written.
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
    // Wrong case, added spaces, a combination outside the catalog and an empty text all fall back
    // to the default, since the stored text must match an entry exactly.
    for (const char *invalid : { "alt+shift+d", "Alt + Shift + D", "Ctrl+Q", "" }) {
        store.set("parlora.shortcut", invalid);
        EXPECT_EQ(Preferences(store).shortcut(), "CommandOrControl+Shift+Space") << invalid;
        EXPECT_EQ(store.get("parlora.shortcut"), invalid) << "the stored text is left alone";
    }
}

TEST(PillStatus, FormatsElapsedTime)
{
    // Minutes are not carried into hours: 6000 seconds are 100 minutes and show as 100:00. Seconds
    // are padded to two digits, minutes are not.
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
    // The notice about the microphone takes the place of the hint on how to finish, while the time
    // stays.
    EXPECT_EQ(statusText(PillStatus::listening(7, true), false),
        QString::fromUtf8("Listening 0:07 · chosen microphone missing, using the default"));
    EXPECT_EQ(statusText(PillStatus::of(Kind::Working), false), QString::fromUtf8("Working…"));
    EXPECT_EQ(statusText(PillStatus::of(Kind::Inserted), false), QString::fromUtf8("Inserted ✓"));
    EXPECT_EQ(statusText(PillStatus::of(Kind::Copied), true), QString::fromUtf8("Copied — press Cmd+V"));
    EXPECT_EQ(statusText(PillStatus::of(Kind::Copied), false), QString::fromUtf8("Copied — press Ctrl+V"));
    EXPECT_EQ(statusText(PillStatus::of(Kind::NoSpeech), false), "No speech detected");
    EXPECT_EQ(statusText(PillStatus::of(Kind::SignedOut), false), "Sign in to Parlora first");
    // An error text is shown as given, with its spaces neither trimmed nor joined.
    EXPECT_EQ(statusText(PillStatus::error("  Exact   text. "), false), "  Exact   text. ");

    // Listening and Working have no delay because the dictation is still going on; the other kinds
    // are results and each gets a time.
    EXPECT_EQ(hideDelay(PillStatus::listening(3)), std::nullopt);
    EXPECT_EQ(hideDelay(PillStatus::of(Kind::Working)), std::nullopt);
    EXPECT_EQ(hideDelay(PillStatus::of(Kind::Inserted)), 1000ms);
    EXPECT_EQ(hideDelay(PillStatus::of(Kind::Copied)), 3000ms);
    EXPECT_EQ(hideDelay(PillStatus::of(Kind::NoSpeech)), 4000ms);
    EXPECT_EQ(hideDelay(PillStatus::of(Kind::SignedOut)), 4000ms);
    EXPECT_EQ(hideDelay(PillStatus::error("x")), 4000ms);
}

TEST(PillStatus, TheCopiedHintNamesTheKeysThatPasteInTheTarget)
{
    struct Case {
        PasteChord chord;
        bool mac;
        const char *text;
    };
    // On macOS the chord makes no difference: CtrlShiftV still reads Cmd+V.
    for (const Case &c : { Case { PasteChord::CtrlV, false, "Copied — press Ctrl+V" },
             Case { PasteChord::CtrlShiftV, false, "Copied — press Ctrl+Shift+V" },
             Case { PasteChord::ShiftInsert, false, "Copied — press Shift+Insert" },
             Case { PasteChord::CtrlShiftV, true, "Copied — press Cmd+V" } })
        EXPECT_EQ(statusText(PillStatus::copied(c.chord), c.mac), QString::fromUtf8(c.text)) << c.text;
}

} // namespace
