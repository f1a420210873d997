/*
 * Exercises three parts of the record screen through their C++ interface: the weekly word meter,
 * the controls card and the shortcut card. The controls card tests script the service through
 * `answers` and seed `store` before the card is built, because the card takes both in while
 * loading. The shortcut tests need no service: a fake desktop adapter holds the storage, and the
 * test plays the pill that accepts or refuses a shortcut. Answers arrive through the event loop,
 * so a test first checks what the card shows at once, then waits or settles, then checks what the
 * answer made of it.
 */
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"
#include "tests/unit/RecordServiceFixture.h"
#include "ui/core/audio/Microphones.h"
#include "ui/core/errors/UserMessage.h"
#include "ui/core/settings/SettingsKeys.h"
#include "ui/main/record/ControlsCard.h"
#include "ui/main/record/ShortcutCard.h"
#include "ui/main/record/UsageMeter.h"

#include <QJsonDocument>

using namespace parlora;
using namespace parlora::test;

namespace {

TEST(UsageMeterTest, LevelFillAndNumbersFollowTheRatio)
{
    struct Case {
        qint64 used;
        qint64 limit;
        UsageMeter::Level level;
        double fill;
        QString text;
    };
    // Warning starts just above 80 percent: 2000 of 2500 is exactly 0.8 and still Normal, while
    // 2001 gives 0.8004. Full starts when the limit is reached, and a limit of 0 counts as Full
    // even with nothing used.
    const Case cases[] = {
        { 2000, 2500, UsageMeter::Level::Normal, 0.8, "2,000 / 2,500 words this week" },
        { 2001, 2500, UsageMeter::Level::Warning, 0.8004, "2,001 / 2,500 words this week" },
        { 2500, 2500, UsageMeter::Level::Full, 1, "2,500 / 2,500 words this week" },
        { 3000, 2500, UsageMeter::Level::Full, 1, "3,000 / 2,500 words this week" },
        { 0, 0, UsageMeter::Level::Full, 1, "0 / 0 words this week" },
        { 7, 0, UsageMeter::Level::Full, 1, "7 / 0 words this week" },
        { 0, 2000, UsageMeter::Level::Normal, 0, "0 / 2,000 words this week" },
        { 999, 1234567, UsageMeter::Level::Normal, 999.0 / 1234567, "999 / 1,234,567 words this week" },
    };
    for (const auto &c : cases) {
        UsageMeter meter;
        meter.setUsage({ c.used, c.limit });
        EXPECT_TRUE(meter.shown());
        EXPECT_EQ(meter.level(), c.level) << c.used << " of " << c.limit;
        // The fill is capped where the text is not: 3000 of 2500 would be 1.2, but the bar stays
        // at 1 while the text still says 3,000. With a limit of 0 no ratio exists, and 1 is
        // expected.
        EXPECT_NEAR(meter.fill(), c.fill, 1e-9) << c.used << " of " << c.limit;
        EXPECT_EQ(meter.text(), c.text);
    }
    // The minus sign must not count as a digit when the separators are placed, and three digits
    // get none.
    EXPECT_EQ(groupDigits(-1234), "-1,234");
    EXPECT_EQ(groupDigits(100), "100");
    // A meter that was never given usage stays hidden, which sets it apart from one that was given
    // 0 of 0.
    EXPECT_FALSE(UsageMeter().shown());
    EXPECT_EQ(UsageMeter::accessibleName(), "Weekly word usage");
}

class ControlsCardTest : public RecordServiceFixture
{
protected:
    // A card that has read the store and heard from the service.
    std::unique_ptr<ControlsCard> loadedCard()
    {
        auto card = std::make_unique<ControlsCard>(ControlsCard::Dependencies {
            client, store, microphones, [this](const Error &error) { failures.append(error); } });
        // Each of the two answers changes the card or fails.
        int heard = 0;
        QObject::connect(card.get(), &ControlsCard::catalogChanged, [&] { ++heard; });
        QObject::connect(card.get(), &ControlsCard::saveRecordingsChanged, [&] { ++heard; });
        // `failures` belongs to the fixture and keeps growing when one test loads several cards,
        // so only the growth since this point is counted.
        const qsizetype failedBefore = failures.size();
        card->load();
        // Any mix of outcomes adds up to two: both answers heard, both failed (0 + 2), or one of
        // each (1 + 1).
        EXPECT_TRUE(waitUntil([&] { return heard + failures.size() - failedBefore == 2; }));
        // The lambdas hold a reference to the local `heard`. Left connected, a later change of the
        // returned card would write to a variable that no longer exists.
        QObject::disconnect(card.get(), nullptr, nullptr, nullptr);
        return card;
    }

    // Keeps the order of the options, so the tests can compare the order of the list as well as
    // its content.
    static QStringList values(const QList<Option> &options)
    {
        QStringList values;
        for (const Option &option : options)
            values.append(option.value);
        return values;
    }

    // Filled by the error callback, which holds `this`. Cards are locals of the test body and so
    // are gone before this list is.
    QList<Error> failures;
    Microphones microphones { [] { return QByteArray(); } };
};

TEST_F(ControlsCardTest, TheMicrophoneListStartsWithTheSystemDefaultAndTheChoiceIsStored)
{
    const auto card = loadedCard();
    const QList<Option> offered = card->microphones();
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(offered.first(), (Option { "", "System default" }));
    EXPECT_TRUE(std::any_of(offered.begin(), offered.end(),
        [](const Option &option) { return option.value == "parlora_decoy" && !option.label.isEmpty(); }));
    EXPECT_EQ(card->microphone(), "");
    EXPECT_TRUE(card->playSounds());

    card->chooseMicrophone("parlora_decoy");
    card->setPlaySounds(false);
    EXPECT_EQ(card->microphone(), "parlora_decoy");
    // Read through a separate Preferences on the same store, which proves the choice was written
    // and not merely remembered by the card.
    EXPECT_EQ(Preferences(store).microphone(), "parlora_decoy");
    EXPECT_FALSE(Preferences(store).playSounds());
}

TEST_F(ControlsCardTest, StoredChoicesAreTakenWhenValidAndStartValuesOtherwise)
{
    // An empty optional means the key is not stored at all, which is a different case from a
    // stored value that is not valid.
    struct Case {
        std::optional<QString> tone, autoCopy, language, translate;
        QString shownTone, shownLanguage;
        bool shownAutoCopy, shownTranslate;
    };
    // A missing autoCopy starts as on, but a stored value other than "true" reads as off: "yes"
    // gives false in the third row. "TRUE" does not count either. An unknown tone or an empty
    // language falls back to "neutral" and "auto".
    const Case cases[] = {
        { {}, {}, {}, {}, "neutral", "auto", true, false },
        { "formal", "true", "de", "true", "formal", "de", true, true },
        { "loud", "yes", "", "TRUE", "neutral", "auto", false, false },
        { "casual", "false", "fr", "false", "casual", "fr", false, false },
    };
    for (const auto &c : cases) {
        const std::pair<QLatin1StringView, std::optional<QString>> stored[]
            = { { settings_keys::tone, c.tone }, { settings_keys::autoCopy, c.autoCopy },
                  { settings_keys::language, c.language }, { settings_keys::translate, c.translate } };
        for (const auto &[key, value] : stored) {
            // The rows share one store, so a missing value has to be removed, or a value from an
            // earlier row could remain.
            if (value)
                store.set(key, *value);
            else
                store.remove(key);
        }
        // A new card for each row, because the stored values are taken in when a card is made and
        // loaded.
        const auto card = loadedCard();
        EXPECT_EQ(card->tone(), c.shownTone);
        EXPECT_EQ(card->autoCopy(), c.shownAutoCopy);
        EXPECT_EQ(card->language(), c.shownLanguage);
        EXPECT_EQ(card->translate(), c.shownTranslate);
    }
    // Invalid stored values are replaced quietly and never reach the error callback.
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(ControlsCardTest, LanguageListFollowsTheCatalog)
{
    const auto card = loadedCard();
    EXPECT_TRUE(card->languageEnabled());
    // "auto" is an entry of its own in front of the language codes, present because this catalog
    // allows detection.
    EXPECT_EQ(values(card->languages()), QStringList({ "auto", "en", "de", "fr" }));
    EXPECT_EQ(card->languages().at(0).label, "Auto-detect");
    // A label can carry two names: German also shows its name in its own language, English has
    // just the one.
    EXPECT_EQ(card->languages().at(2).label, "German — Deutsch");
    EXPECT_EQ(card->languages().at(1).label, "English");
    EXPECT_FALSE(card->saveRecordings());

    card->chooseLanguage("fr");
    EXPECT_EQ(store.get(settings_keys::language), "fr");
    // The options sent with a clip must follow the choice as well as the store.
    EXPECT_EQ(card->transcribeOptions().language, "fr");
}

TEST_F(ControlsCardTest, WithoutAutoDetectAStoredAutoOrUnknownCodeBecomesEnglish)
{
    answers["GET /v1/languages"] = TestResponse::json(
        200, R"({"auto_detect":false,"translation":false,"languages":[{"code":"en","name":"English"}]})");
    // The two values fail for different reasons: "auto" because this catalog switches detection
    // off, "pt" because it is not in the list.
    for (const QString stored : { "auto", "pt" }) {
        store.set(settings_keys::language, stored);
        // Stored as on, so that the false expected below can come only from the catalog offering
        // no translation.
        store.set(settings_keys::translate, "true");
        const auto card = loadedCard();
        EXPECT_EQ(values(card->languages()), QStringList({ "en" }));
        EXPECT_EQ(card->language(), "en");
        EXPECT_FALSE(card->translationAvailable());
        EXPECT_FALSE(card->transcribeOptions().translate);
    }
}

TEST_F(ControlsCardTest, FailedLoadsGoToTheErrorRuleAndLeaveTheStoredLanguageAsItIs)
{
    answers["GET /v1/languages"] = failure(500, "internal_error");
    answers["GET /v1/me/settings"] = failure(401, "unauthorized");
    // "pt" is not in the fixture's usual catalog. With a loaded list it would be replaced; without
    // one there is nothing to check it against, so it must survive.
    store.set(settings_keys::language, "pt");
    store.set(settings_keys::translate, "true");

    const auto card = loadedCard();

    ASSERT_EQ(failures.size(), 2);
    // Counted rather than looked up by position, since the two requests may fail in either order.
    EXPECT_EQ(std::count_if(failures.begin(), failures.end(), isUnauthorized), 1);
    EXPECT_FALSE(card->languageEnabled());
    EXPECT_TRUE(card->languages().isEmpty());
    EXPECT_EQ(card->transcribeOptions().language, "pt");
    // Translation stays off without a catalog, although the stored setting says on.
    EXPECT_FALSE(card->transcribeOptions().translate);
    // With no answer from the service the switch keeps its start value, on.
    EXPECT_TRUE(card->saveRecordings());
}

TEST_F(ControlsCardTest, SwitchesChangeAtOnceAndSaveRecordingsRevertsWhenTheServiceRefuses)
{
    const auto card = loadedCard();
    card->setAutoCopy(false);
    card->setTranslate(true);
    card->chooseTone("casual");
    // An unknown tone is ignored: neither the store nor the card moves away from "casual".
    card->chooseTone("shouty");
    EXPECT_EQ(store.get(settings_keys::autoCopy), "false");
    EXPECT_EQ(store.get(settings_keys::translate), "true");
    EXPECT_EQ(store.get(settings_keys::tone), "casual");
    EXPECT_EQ(card->tone(), "casual");

    card->setSaveRecordings(true);
    // The switch moves before the service has answered; only a refusal moves it back.
    EXPECT_TRUE(card->saveRecordings());
    // The request has to reach the server before its body can be read.
    ASSERT_TRUE(waitUntil([&] { return requestsTo("PATCH /v1/me/settings").size() == 1; }));
    EXPECT_EQ(QJsonDocument::fromJson(requestsTo("PATCH /v1/me/settings").first().body).object(),
        QJsonObject({ { "save_audio", true } }));

    answers["PATCH /v1/me/settings"] = failure(500, "internal_error");
    card->setSaveRecordings(false);
    EXPECT_FALSE(card->saveRecordings());
    ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); }));
    // Back to the value from before the refused change, which was on.
    EXPECT_TRUE(card->saveRecordings());
    EXPECT_EQ(userMessage(failures.first()), "Something went wrong on the server.");
}

TEST_F(ControlsCardTest, TheLoadedSettingArrivingAfterTheUsersToggleLeavesTheToggle)
{
    // The service holds "on"; the user turns the switch off before its answer is in.
    answers["GET /v1/me/settings"] = TestResponse::json(200, R"({"save_audio":true})");
    // Built by hand because `loadedCard` would wait for the very answer that has to come in after
    // the toggle.
    ControlsCard card({ client, store, microphones, [this](const Error &error) { failures.append(error); } });
    card.load();
    card.setSaveRecordings(false);
    ASSERT_TRUE(waitUntil([&] { return requestsTo("PATCH /v1/me/settings").size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return card.languageEnabled(); }));
    // The wait above proves only that the catalog is in. The settings answer should change nothing
    // visible, so there is no signal to wait for, and this gives it time to arrive.
    test::runFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(card.saveRecordings());
    EXPECT_TRUE(failures.isEmpty());
}

class ShortcutCardTest : public ::testing::Test
{
protected:
    // The pill answers every shortcut change for the accelerator now stored.
    void pillAnswers(std::function<bool(const QString &accelerator)> takes)
    {
        // The stored shortcut is read when the pill is asked, not when this is set up, so each
        // answer names the latest choice. A shortcut must be stored by then, as the optional is
        // dereferenced unchecked.
        adapter.pillAnswers = [this, takes] {
            const QString stored = *adapter.storage().get(settings_keys::shortcut);
            emit adapter.shortcutTakenUp(stored, takes(stored));
        };
    }

    // Each hop of an answer (the chooser, then the card) is one queued call.
    static void settle()
    {
        // One round more than the two hops named above.
        for (int hop = 0; hop < 3; ++hop)
            QCoreApplication::processEvents();
    }

    FakeDesktopAdapter adapter;
};

TEST_F(ShortcutCardTest, ShowingHandsTheStoredShortcutToThePillAgain)
{
    adapter.storage().set(settings_keys::shortcut, "Ctrl+Nonsense");
    adapter.launchAtLogin = true;
    pillAnswers([](const QString &) { return true; });

    ShortcutCard card(adapter);
    settle();

    // A stored shortcut that is not on offer is replaced by the default, both on the card and in
    // storage.
    EXPECT_EQ(card.shortcut(), "CommandOrControl+Shift+Space");
    EXPECT_EQ(adapter.storage().get(settings_keys::shortcut), "CommandOrControl+Shift+Space");
    EXPECT_EQ(adapter.shortcutChanges, 1);
    EXPECT_TRUE(card.launchAtLogin());
    EXPECT_EQ(card.refusal(), "");
    QStringList labels;
    for (const auto &option : card.options())
        labels.append(option.toMap().value("label").toString());
    EXPECT_EQ(labels, QStringList({ "Ctrl+Shift+Space", "Ctrl+Alt+Space", "Ctrl+Shift+D", "Alt+Shift+D", "F8" }));
}

TEST_F(ShortcutCardTest, ShowsTheKeysTheDesktopBoundForTheShownShortcutAndFollowsThem)
{
    adapter.storage().set(settings_keys::shortcut, "F8");
    pillAnswers([](const QString &) { return true; });
    ShortcutCard card(adapter);
    settle();
    EXPECT_EQ(card.desktopTrigger(), "") << "a desktop that binds nothing itself";

    int changes = 0;
    QObject::connect(&card, &ShortcutCard::changed, [&] { ++changes; });
    adapter.desktopTriggers.insert("F8", "Meta+F8"); // changed in the desktop's own settings
    emit adapter.desktopTriggerChanged();
    // No settling here: the card passes the desktop's change on within the signal itself.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(card.desktopTrigger(), "Meta+F8");

    card.choose("Alt+Shift+D");
    // The trigger is looked up for the shortcut now shown. Only F8 has an entry, so "Meta+F8" must
    // not linger.
    EXPECT_EQ(card.desktopTrigger(), "") << "not yet bound by the desktop";
}

TEST_F(ShortcutCardTest, ARefusedShortcutShowsThePreviousOneAgainWithTheRefusal)
{
    adapter.storage().set(settings_keys::shortcut, "F8");
    pillAnswers([](const QString &accelerator) { return accelerator != "Alt+Shift+D"; });
    ShortcutCard card(adapter);
    settle();
    ASSERT_EQ(card.shortcut(), "F8");

    card.choose("Alt+Shift+D");
    // The choice shows before the pill has answered; settling then brings the refusal and F8
    // returns.
    EXPECT_EQ(card.shortcut(), "Alt+Shift+D");
    settle();

    EXPECT_EQ(card.shortcut(), "F8");
    EXPECT_EQ(card.refusal(), "Alt+Shift+D is used by another app. Choose a different shortcut.");

    card.choose("CommandOrControl+Alt+Space");
    // A new choice clears the old refusal at once, without waiting for the pill.
    EXPECT_EQ(card.refusal(), "");
    settle();
    EXPECT_EQ(card.shortcut(), "CommandOrControl+Alt+Space");
}

TEST_F(ShortcutCardTest, ARefusalOnShowingKeepsTheListAndSaysSo)
{
    adapter.storage().set(settings_keys::shortcut, "F8");
    pillAnswers([](const QString &) { return false; });
    ShortcutCard card(adapter);
    settle();
    // There is no earlier shortcut to return to, so the refused one stays selected beside its
    // message.
    EXPECT_EQ(card.shortcut(), "F8");
    EXPECT_EQ(card.refusal(), "F8 is used by another app. Choose a different shortcut.");
}

TEST_F(ShortcutCardTest, ARefusalArrivingAfterALaterChoiceChangesNothing)
{
    ShortcutCard card(adapter);
    card.choose("F8");
    card.choose("Alt+Shift+D");
    // No pill is set up here, so the test sends the answer itself. It names F8 while Alt+Shift+D
    // is waiting, and the mismatch is what makes it void.
    emit adapter.shortcutTakenUp("F8", false);
    settle();
    EXPECT_EQ(card.shortcut(), "Alt+Shift+D");
    EXPECT_EQ(card.refusal(), "");

    // No answer within the chooser's limit counts as accepted.
    adapter.time->advance(ShortcutChooser::answerLimit);
    settle();
    EXPECT_EQ(card.shortcut(), "Alt+Shift+D");
    EXPECT_EQ(card.refusal(), "");
}

TEST_F(ShortcutCardTest, LaunchAtLoginSwitchesAtOnceAndSilentlyReturnsOnFailure)
{
    ShortcutCard card(adapter);
    // Lets the first reading of the login setting finish, so it cannot overwrite the switch below.
    settle();
    card.setLaunchAtLogin(true);
    EXPECT_TRUE(card.launchAtLogin());
    settle();
    EXPECT_TRUE(adapter.launchAtLogin);

    adapter.autostartFails = true;
    card.setLaunchAtLogin(false);
    // Shown as off for a moment; the failed write then brings back on, with no message.
    EXPECT_FALSE(card.launchAtLogin());
    settle();
    EXPECT_TRUE(card.launchAtLogin());
    EXPECT_EQ(card.refusal(), "");
}

TEST_F(ShortcutCardTest, LaunchAtLoginThatCannotBeReadShowsOff)
{
    adapter.launchAtLogin = true;
    // The setting is really on, but reading it fails, and the card then shows off.
    adapter.autostartFails = true;
    ShortcutCard card(adapter);
    settle();
    EXPECT_FALSE(card.launchAtLogin());
}

} // namespace
