/*
 * Checks the service's rules through direct calls, without a running server: cleaning up
 * recognised text, quota weeks, command line options, log lines, sign-in delays and the stored
 * dictionary. Times are passed in as values, so nothing sleeps and the edges of a week or a delay
 * can be hit exactly. The longer rules are checked with tables of cases whose label is printed
 * when one fails.
 */
#include "service/Calendar.h"
#include "service/CleanUp.h"
#include "service/Log.h"
#include "service/Options.h"
#include "service/SignInThrottle.h"
#include "service/Store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace parlora::service;
using namespace std::chrono;

namespace {

// Builds a transcript in which each string is one sentence, split at spaces. The space added at
// the end flushes the last word, and empty words are skipped, so repeated spaces add nothing.
Transcript words(std::initializer_list<std::string> sentences)
{
    Transcript transcript;
    for (const std::string &sentence : sentences) {
        std::vector<std::string> list;
        std::string word;
        for (const char c : sentence + ' ') {
            if (c != ' ') {
                word += c;
            } else if (!word.empty()) {
                list.push_back(word);
                word.clear();
            }
        }
        transcript.push_back(list);
    }
    return transcript;
}

// The name only labels a failure; the other fields are the input and the exact text expected.
struct CleanUpCase {
    const char *name;
    Transcript transcript;
    Tone tone;
    std::vector<std::string> dictionary;
    const char *expected;
};

TEST(ServiceCleanUpTest, TurnsRecognisedWordsIntoText)
{
    const std::vector<CleanUpCase> cases {
        { "fillers go, sentence capitalised", words({ "um so uh we ship on friday er" }), Tone::Neutral, {},
            "So we ship on friday." },
        { "only fillers", words({ "um uh", "hmm" }), Tone::Neutral, {}, "" },
        { "nothing", {}, Tone::Formal, {}, "" },
        { "pauses make sentences, questions get their mark",
            words({ "i think it's ready", "can you check it", "what's next" }), Tone::Neutral, {},
            "I think it's ready. Can you check it? What's next?" },
        { "neutral keeps the words", words({ "i'm sure we do not need it" }), Tone::Neutral, {},
            "I'm sure we do not need it." },
        { "formal expands contractions", words({ "i'm sure we don't need it and it's fine" }), Tone::Formal, {},
            "I am sure we do not need it and it is fine." },
        { "formal knows can't and won't", words({ "we can't and won't" }), Tone::Formal, {},
            "We cannot and will not." },
        { "casual contracts the common pairs", words({ "i am sure we do not need it and it is fine" }), Tone::Casual,
            {}, "I'm sure we don't need it and it's fine." },
        { "casual leaves i have alone", words({ "i have a car" }), Tone::Casual, {}, "I have a car." },
        { "dictionary spells terms as written", words({ "deploy to kubernetes with github actions" }), Tone::Neutral,
            { "Kubernetes", "GitHub Actions" }, "Deploy to Kubernetes with GitHub Actions." },
        { "dictionary wins at the sentence start", words({ "iphone sales grew" }), Tone::Neutral, { "iPhone" },
            "iPhone sales grew." },
        { "longer terms first", words({ "we flew to new york city" }), Tone::Neutral, { "New York", "New York City" },
            "We flew to New York City." },
        { "partial words do not match", words({ "the cathedral" }), Tone::Neutral, { "Cat" }, "The cathedral." },
    };
    for (const CleanUpCase &c : cases)
        EXPECT_EQ(cleanUp(c.transcript, c.tone, c.dictionary), c.expected) << c.name;
}

TEST(ServiceCleanUpTest, CountsWordsAndKnowsTheTones)
{
    EXPECT_EQ(countWords("I'm sure.  It works? "), 4);
    EXPECT_EQ(countWords(""), 0);
    EXPECT_EQ(toneFromName("formal"), Tone::Formal);
    // Names match by exact case, and an unknown one gives no tone instead of a default.
    EXPECT_EQ(toneFromName("Formal"), std::nullopt);
}

TEST(ServiceCalendarTest, QuotaWeeksStartOnMondayAtMidnightUtc)
{
    const auto at = [](year_month_day day, int hour, int minute = 0) {
        return system_clock::time_point(sys_days(day) + hours(hour) + minutes(minute));
    };
    constexpr auto march = [](unsigned d) { return year(2026) / March / day(d); };
    // 2026-03-09 is a Monday.
    EXPECT_EQ(rfc3339(quotaResetsAt(at(march(4), 10))), "2026-03-09T00:00:00Z");
    // The last minute of Sunday still belongs to the old week, so the reset is one minute away.
    EXPECT_EQ(rfc3339(quotaResetsAt(at(march(8), 23, 59))), "2026-03-09T00:00:00Z");
    // Midnight on Monday already belongs to the new week, so the next reset is seven days later,
    // not at that same moment.
    EXPECT_EQ(rfc3339(quotaResetsAt(at(march(9), 0))), "2026-03-16T00:00:00Z");
    EXPECT_EQ(rfc3339(weekStart(at(march(9), 0))), "2026-03-09T00:00:00Z");
    // 30 December 2026 is a Wednesday, and its week runs across the new year to Monday 4 January.
    EXPECT_EQ(rfc3339(quotaResetsAt(at(year(2026) / December / day(30), 12))), "2027-01-04T00:00:00Z");
    // Fractions of a second are cut off, not rounded: 9.999 seconds prints as 09.
    EXPECT_EQ(rfc3339(at(march(4), 7, 5) + seconds(9) + milliseconds(999)), "2026-03-04T07:05:09Z");
}

TEST(ServiceOptionsTest, ReadsTheCommandLine)
{
    auto defaults = parseCommandLine({});
    ASSERT_TRUE(defaults.ok());
    EXPECT_EQ(defaults.value().config.port, 8787);
    EXPECT_EQ(defaults.value().config.weeklyWordLimit, 2000);
    EXPECT_EQ(defaults.value().config.dataDir, defaultDataDir());
    EXPECT_EQ(defaults.value().config.tokenLifetime, std::chrono::hours(24 * 365));

    // Mixes both ways to give a value, as the next argument and after an equals sign. Days are
    // turned into hours, so 2 becomes 48.
    auto given = parseCommandLine({ "--port", "9000", "--data-dir=/tmp/x", "--weekly-word-limit", "10",
        "--token-lifetime-days=2", "--fail-every", "5" });
    ASSERT_TRUE(given.ok());
    EXPECT_EQ(given.value().config.port, 9000);
    EXPECT_EQ(given.value().config.dataDir, "/tmp/x");
    EXPECT_EQ(given.value().config.weeklyWordLimit, 10);
    EXPECT_EQ(given.value().config.tokenLifetime, std::chrono::hours(48));
    EXPECT_EQ(given.value().config.failEveryNthTranscription, 5);
    EXPECT_TRUE(parseCommandLine({ "--help" }).value().help);

    // One list for each kind of mistake: a negative number, text after the number, a zero
    // lifetime, a missing value, an empty value and a word that is no option. Each must fail as a
    // whole instead of falling back to a default.
    for (const std::vector<std::string> &wrong : std::vector<std::vector<std::string>> { { "--port", "-1" },
             { "--port", "8787x" }, { "--token-lifetime-days", "0" }, { "--weekly-word-limit" }, { "--data-dir=" },
             { "--fail-every", "-1" }, { "serve" } })
        EXPECT_FALSE(parseCommandLine(wrong).ok()) << wrong.front();
}

TEST(ServiceLogTest, ControlCharactersFromOutsideCannotForgeALine)
{
    using parlora::service::LogLevel;
    using parlora::service::logLine;
    EXPECT_EQ(logLine(LogLevel::Info, "GET /v1/history 200"), "parlora-service info: GET /v1/history 200");
    // Each control byte becomes a backslash, an x and two hex digits, so a newline appears as \x0a
    // and the entry stays on one line. Escape and delete are covered too, since a terminal would
    // act on them.
    EXPECT_EQ(logLine(LogLevel::Warning, "GET /a\nparlora-service info: forged\r\x1b[2J\x7f"),
        "parlora-service warning: GET /a\\x0aparlora-service info: forged\\x0d\\x1b[2J\\x7f");
    // UTF-8 passes as it is.
    EXPECT_EQ(logLine(LogLevel::Error, "caf\xc3\xa9"), "parlora-service error: caf\xc3\xa9");
}

TEST(ServiceSignInThrottleTest, WaitsDoubleAfterAFewFailuresAndASuccessForgetsThem)
{
    using parlora::service::SignInThrottle;
    using namespace std::chrono_literals;
    SignInThrottle throttle;
    const parlora::service::TimePoint start {};
    const auto failTimes = [&](const std::string &email, int times) {
        for (int i = 0; i < times; ++i)
            throttle.failed(email, start);
    };

    // One failure short of the allowance, so there is no wait yet.
    failTimes("ada@example.org", SignInThrottle::freeFailures - 1);
    EXPECT_FALSE(throttle.wait("ada@example.org", start));
    struct Case {
        int failures;
        std::chrono::seconds wait;
    };
    // The wait starts at 2 seconds and doubles with each failure: 7 failures give 8 and 13 give
    // 512. The 14th would give 1024 but is held at 900, where it stays.
    const Case cases[] = { { 5, 2s }, { 6, 4s }, { 7, 8s }, { 12, 256s }, { 13, 512s }, { 14, 900s }, { 40, 900s } };
    int failures = SignInThrottle::freeFailures - 1;
    for (const Case &c : cases) {
        // The cases hold totals, so only the difference is added; they must stay in rising order.
        failTimes("ada@example.org", c.failures - failures);
        failures = c.failures;
        EXPECT_EQ(throttle.wait("ada@example.org", start), c.wait) << c.failures << " failures";
        // Half a second remains and is reported as 1, because a wait rounded down to 0 would
        // invite a retry that is still too early.
        EXPECT_EQ(throttle.wait("ada@example.org", start + c.wait - 500ms), 1s) << c.failures << " failures";
        EXPECT_FALSE(throttle.wait("ada@example.org", start + c.wait)) << c.failures << " failures";
    }
    EXPECT_FALSE(throttle.wait("bob@example.org", start)) << "another address waits for nothing";

    throttle.succeeded("ada@example.org");
    EXPECT_FALSE(throttle.wait("ada@example.org", start));
}

} // namespace

TEST(ServiceStoreTest, KeepsEveryTermOfADictionaryInOrder)
{
    // One statement inserts every term: SQLite refuses to bind it again unless it is reset.
    const QTemporaryDir dir;
    Store store(std::filesystem::path(dir.path().toStdString()) / "store.sqlite3", hours(24));
    const auto user = store.createUser("ada@example.org", "hash", system_clock::now());
    ASSERT_TRUE(user);
    // Deliberately not in alphabetical order, so reading the terms back sorted would fail.
    const std::vector<std::string> terms { "Parlora", "Kubernetes", "Ada" };
    store.setDictionary(*user, terms);
    EXPECT_EQ(store.dictionary(*user), terms);
}
