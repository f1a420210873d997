/*
 * Drives the history screen against a local HTTP server, a fake clipboard adapter and the
 * machine's real sound server. The fixture answers the list request and the audio requests from
 * fields the tests fill in, and open() returns a screen whose load has ended. Tests then press
 * buttons on the rows and compare row state with the requests the server recorded and the playback
 * streams pactl reports. Most of this is asynchronous, so results are awaited by polling, and
 * answers are held back where the order of events matters. The text helpers for the meta line and
 * the recording length are tested on their own first.
 */
#include "ui/main/history/HistoryScreen.h"

#include "tests/support/Await.h"
#include "tests/support/CountingTransport.h"
#include "tests/support/FakeDesktopAdapter.h"
#include "tests/support/FakeMicrophone.h"
#include "tests/support/FakeTimekeeper.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScreenParts.h"
#include "tests/support/TestHttpServer.h"
#include "ui/core/audio/OpusWebmEncoder.h"
#include "ui/main/history/HistoryTexts.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>

using namespace parlora;
using namespace parlora::test;
using namespace std::chrono_literals;

namespace {

// Runs as a static initializer so that locale and zone are in place before a test formats a date.
// Los Angeles is eight hours behind UTC in December, which turns 23:04:05Z into 3:04:05 PM. The
// result is kept so that a test can check that both variables were set.
const bool usEnglishInLosAngeles = qputenv("LC_ALL", "en_US.UTF-8") && qputenv("TZ", "America/Los_Angeles");

// 2026-12-21T23:04:05Z in Los Angeles, in the US English form.
const QString createdAtShown = QString::fromUtf8("12/21/2026, 3:04:05\u202fPM");

// Fills in the fields the meta line cases vary; the creation time is the same throughout, so one
// expected prefix serves them.
HistoryEntry entry(QString status, qint64 words, std::optional<QString> language, bool translated)
{
    HistoryEntry e;
    e.createdAt = "2026-12-21T23:04:05Z";
    e.status = std::move(status);
    e.wordCount = words;
    e.language = std::move(language);
    e.translated = translated;
    return e;
}

TEST(HistoryTexts, MetaLine)
{
    ASSERT_TRUE(usEnglishInLosAngeles);
    // Each tail pins a fallback: a translated entry without a language says just "translated", an
    // unknown code such as "xx" is shown as it is, and an empty language counts as none. The
    // entries with zero words show no word count.
    const std::pair<HistoryEntry, QString> cases[] = {
        { entry("done", 12, "de", true), " · 12 words · German (translated)" },
        { entry("done", 12, std::nullopt, true), " · 12 words · translated" },
        { entry("done", 12, "en", false), " · 12 words · English" },
        { entry("done", 3, "xx", false), " · 3 words · xx" },
        { entry("no_speech", 0, "sw", false), " · Swahili" },
        { entry("stt_failed", 0, std::nullopt, true), " · translated" },
        { entry("cleanup_failed", 0, "", false), "" },
    };
    for (const auto &[e, tail] : cases)
        EXPECT_EQ(historyMetaLine(e), createdAtShown + tail)
            << e.status.toStdString() << " " << e.language.value_or("none").toStdString();
}

TEST(HistoryTexts, RecordingLengthInMinutesAndRoundedSeconds)
{
    // Rounding comes before the split into minutes: 59.5 becomes 60 and shows as 1:00, not 0:60,
    // and 89.6 becomes 90, or 1:30. An unknown length gives an empty text, unlike a very short
    // one, which gives 0:00.
    const std::pair<std::optional<double>, QString> cases[] = {
        { 7, "0:07" },
        { 89.6, "1:30" },
        { 723, "12:03" },
        { 0.4, "0:00" },
        { 59.5, "1:00" },
        { std::nullopt, "" },
    };
    for (const auto &[seconds, shown] : cases)
        EXPECT_EQ(recordingLength(seconds), shown) << seconds.value_or(-1);
}

// A tone of `length` as the recorder uploads it: live WebM with Opus, which states no duration.
QByteArray toneClip(std::chrono::milliseconds length)
{
    FakeAudioStream stream;
    auto encoder = OpusWebmEncoder::create(stream, {}, std::make_shared<FakeTimekeeper>()).value();
    QByteArray clip;
    bool stopped = false;
    // Connected before start so that the first chunk, which opens the WebM stream, is not missed.
    QObject::connect(encoder.get(), &OpusWebmEncoder::dataAvailable, [&](const QByteArray &chunk) { clip += chunk; });
    QObject::connect(encoder.get(), &OpusWebmEncoder::stopped, [&] { stopped = true; });
    encoder->start(250ms);
    stream.speak(length);
    encoder->stop();
    // The clip counts as complete when the encoder reports stopped, not when stop() returns.
    EXPECT_TRUE(waitUntil([&] { return stopped; }));
    return clip;
}

TestResponse recording(const QByteArray &bytes)
{
    return { 200, "OK", { { "Content-Type", "audio/webm;codecs=opus" } }, bytes };
}

// This process's playback streams on the sound server, and how many of them are not paused.
struct Streams {
    int total = 0;
    int sounding = 0;
};

// Asks the sound server itself, so the tests see real streams and not just the screen's own flags.
// The listing is split at '#', which stands in each "Sink Input #" title, leaving one stream per
// piece; pieces without this process's id belong to other programs. The child process inherits the
// LC_ALL set above, and the search relies on pactl's English words.
Streams ourStreams()
{
    QProcess pactl;
    pactl.start("pactl", { "list", "sink-inputs" });
    EXPECT_TRUE(pactl.waitForFinished());
    const QByteArray ours
        = "application.process.id = \"" + QByteArray::number(QCoreApplication::applicationPid()) + '"';
    Streams streams;
    for (const QByteArray &input : pactl.readAllStandardOutput().split('#')) {
        if (!input.contains(ours))
            continue;
        ++streams.total;
        // A corked stream is a paused one: it adds to the total but not to the sounding count.
        streams.sounding += input.contains("Corked: no") ? 1 : 0;
    }
    return streams;
}

// Both numbers must match in the same snapshot. The total tells a paused player, 0 of 1, from one
// that is gone, 0 of 0. Polling is needed because the sound server follows the screen with a
// delay.
bool soundingStreams(int sounding, int total)
{
    return waitUntil([&] {
        const Streams streams = ourStreams();
        return streams.sounding == sounding && streams.total == total;
    });
}

// One entry for each way a row can look: with text, done but empty, failed with a recording,
// failed without one, and a status the client doesn't know. The creation time matches
// createdAtShown.
const QByteArray fiveEntries = R"({"items":[
    {"id":"a","created_at":"2026-12-21T23:04:05Z","status":"done","text":"Hello there","word_count":2,
     "language":"en","translated":false,"has_audio":true,"audio_seconds":3.2},
    {"id":"b","created_at":"2026-12-21T23:04:05Z","status":"done","text":"","word_count":0,"has_audio":true,
     "audio_seconds":0.6},
    {"id":"c","created_at":"2026-12-21T23:04:05Z","status":"no_speech","text":"","word_count":0,"has_audio":true,
     "audio_seconds":89.6},
    {"id":"d","created_at":"2026-12-21T23:04:05Z","status":"stt_failed","text":"","word_count":0,"has_audio":false},
    {"id":"e","created_at":"2026-12-21T23:04:05Z","status":"something_new","text":"Fine","word_count":1,
     "has_audio":false}
]})";

// Tests change the list and audio fields to choose the server's answers, then call open(). The
// list must be set before that, while audio can be set or replaced until the row's fetch.
class HistoryScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reads the fields when a request comes in, so a test can change an answer between two
        // requests for the same target. The list target is recognised by its query, which audio
        // targets lack.
        server.setHandler([this](const RecordedRequest &request) {
            if (request.target.startsWith("/v1/history?"))
                return list;
            // Splitting "/v1/history/a/audio" at the slashes gives an empty part, "v1", "history",
            // "a" and "audio", so part 3 is the entry id. An id with no prepared answer gets a
            // 404.
            return audio.value(request.target.split('/').value(3),
                TestResponse::json(404, R"({"error":"not_found","message":"gone"})"));
        });
    }

    std::unique_ptr<HistoryScreen> open()
    {
        auto screen = std::make_unique<HistoryScreen>(parts.context(client, [this] { ++signOuts; }));
        // An expired session leaves the display at Loading and only signs out, so waiting for the
        // display alone would run into the timeout. The second condition relies on signOuts being
        // zero beforehand.
        EXPECT_TRUE(waitUntil([&] { return screen->display() != HistoryScreen::Display::Loading || signOuts > 0; }));
        return screen;
    }

    // The reference points at a row owned by the screen, so it must not be used after the screen
    // is gone. With no such row there is nothing to return, hence the abort after naming the id.
    static HistoryRow &row(const HistoryScreen &screen, const QString &id)
    {
        for (HistoryRow *row : screen.entries()) {
            if (row->id() == id)
                return *row;
        }
        ADD_FAILURE() << "no row " << id.toStdString();
        std::abort();
    }

    // Counts requests that reached the server, which is how tests tell a cached recording from a
    // fetched one.
    int audioRequests(const QByteArray &id) const
    {
        return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
            [&](const RecordedRequest &r) { return r.target == "/v1/history/" + id + "/audio"; }));
    }

    // Waits until the client has had the answer to the held request and handed it on.
    void answerHeldAndLetItArrive()
    {
        // The count is read before the release so that a quick answer can't slip by unnoticed.
        // Posted events are then flushed, since the screen may get the answer through Qt's queue.
        // A caller can then check that nothing happened, which polling could not show.
        const int before = transport->answered;
        server.answerHeld();
        ASSERT_TRUE(waitUntil([&] { return transport->answered > before; }));
        QCoreApplication::sendPostedEvents();
    }

    FakeDesktopAdapter adapter;
    ScreenParts parts { adapter };
    TestHttpServer server;
    std::shared_ptr<CountingTransport> transport = std::make_shared<CountingTransport>();
    // Uses the server's address and the counting transport, so both are declared above it; members
    // are initialized in declaration order.
    ServiceClient client = createServiceClient(
        { QString::fromUtf8(server.baseUrl()), [] { return std::optional<QString>("tok"); }, transport });
    TestResponse list = TestResponse::json(200, fiveEntries);
    QHash<QByteArray, TestResponse> audio;
    int signOuts = 0;
};

TEST_F(HistoryScreenTest, LoadsFiftyAndShowsEachKindOfEntry)
{
    const auto screen = open();

    EXPECT_EQ(server.requests().first().target, "/v1/history?limit=50");
    EXPECT_EQ(screen->display(), HistoryScreen::Display::List);
    EXPECT_EQ(screen->message(), "");
    QStringList ids;
    for (const HistoryRow *row : screen->entries())
        ids << row->id();
    EXPECT_EQ(ids, QStringList({ "a", "b", "c", "d", "e" }));

    const HistoryRow &a = row(*screen, "a");
    EXPECT_EQ(a.text(), "Hello there");
    EXPECT_EQ(a.meta(), createdAtShown + " · 2 words · English");
    EXPECT_FALSE(a.failed());
    EXPECT_EQ(a.length(), "0:03");
    // The placeholder is for display. Copying this row yields an empty text, as the clipboard test
    // shows.
    EXPECT_EQ(row(*screen, "b").text(), "(no speech)");

    const HistoryRow &c = row(*screen, "c");
    EXPECT_TRUE(c.failed());
    EXPECT_EQ(c.badge(), "No speech");
    EXPECT_EQ(c.failureText(), "No speech detected");
    // No words and no language leave the bare date, without a trailing separator.
    EXPECT_EQ(c.meta(), createdAtShown);
    EXPECT_TRUE(c.hasAudio()) << "a failed entry's recording can be played too";
    EXPECT_EQ(c.length(), "1:30");

    const HistoryRow &d = row(*screen, "d");
    EXPECT_EQ(d.badge(), "Failed");
    EXPECT_EQ(d.failureText(), "Couldn't transcribe this recording");
    EXPECT_FALSE(d.hasAudio());
    EXPECT_FALSE(row(*screen, "e").failed()) << "an unknown status is a normal entry";

    for (const HistoryRow *row : screen->entries()) {
        EXPECT_EQ(row->playSymbol(), "▶");
        EXPECT_EQ(row->playLabel(), "Play recording");
    }
}

TEST_F(HistoryScreenTest, WhatTheLoadComesTo)
{
    struct Case {
        const char *name;
        TestResponse answer;
        HistoryScreen::Display display;
        QString message;
        int signOuts;
    };
    const Case cases[] = {
        { "empty list", TestResponse::json(200, R"({"items":[]})"), HistoryScreen::Display::Empty, "", 0 },
        { "server failure", TestResponse::json(500, R"({"error":"internal_error","message":"boom"})"),
            HistoryScreen::Display::Failed, "Something went wrong on the server.", 0 },
        { "expired session", TestResponse::json(401, R"({"error":"unauthorized","message":"no"})"),
            HistoryScreen::Display::Loading, "", 1 },
    };
    for (const Case &c : cases) {
        list = c.answer;
        signOuts = 0;
        // Holding the answer keeps the screen in its first state long enough to connect the signal
        // and check Loading. For the same reason the screen is built here and not through open(),
        // which waits for the load to end.
        server.hold("/v1/history");
        HistoryScreen screen(parts.context(client, [this] { ++signOuts; }));
        int displayChanges = 0;
        QObject::connect(&screen, &HistoryScreen::displayChanged, [&] { ++displayChanges; });
        EXPECT_EQ(screen.display(), HistoryScreen::Display::Loading) << c.name;
        ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
        answerHeldAndLetItArrive();
        EXPECT_EQ(screen.display(), c.display) << c.name;
        // The signal is expected exactly where the display leaves Loading. With an expired session
        // the display stays as it was, so no change may be announced.
        EXPECT_EQ(displayChanges > 0, c.display != HistoryScreen::Display::Loading) << c.name << ": the view is told";
        EXPECT_EQ(screen.message(), c.message) << c.name;
        EXPECT_EQ(signOuts, c.signOuts) << c.name;
    }
}

TEST_F(HistoryScreenTest, CopyingSaysWhetherTheTextReachedTheClipboard)
{
    const auto screen = open();

    row(*screen, "a").copy();
    // The message appears after the adapter has answered, so it is awaited, not read right after
    // the call.
    ASSERT_TRUE(waitUntil([&] { return screen->message() == "Copied."; }));
    row(*screen, "b").copy();
    row(*screen, "c").copy();
    // Row b hands over its real, empty text and not "(no speech)". Row c is a failed entry, so its
    // call adds nothing to the list.
    EXPECT_EQ(adapter.copied, QStringList({ "Hello there", "" })) << "an empty text is copied, a failed entry is not";

    adapter.copyFails = true;
    row(*screen, "e").copy();
    EXPECT_TRUE(waitUntil([&] { return screen->message() == "Couldn't copy. Select the text and copy it manually."; }));
    // A failed copy changes the message alone; the entries stay on show.
    EXPECT_EQ(screen->display(), HistoryScreen::Display::List);
}

TEST_F(HistoryScreenTest, PauseThenPlayAgainStartsAFreshPlayerFromTheCache)
{
    // Three seconds leave time to see the stream start, pause and resume before the recording ends
    // by itself.
    audio["a"] = recording(toneClip(3s));
    const auto screen = open();
    HistoryRow &a = row(*screen, "a");

    a.play();
    // The flag is set within play(), before an answer can arrive, so the button can change at
    // once.
    EXPECT_TRUE(a.fetching());
    ASSERT_TRUE(soundingStreams(1, 1));
    EXPECT_TRUE(a.playing());
    EXPECT_FALSE(a.fetching());
    EXPECT_EQ(a.playSymbol(), "❚❚");
    EXPECT_EQ(a.playLabel(), "Pause recording");

    // The same call pauses when the row is playing. The paused stream stays on the sound server,
    // hence 0 sounding of 1.
    a.play();
    EXPECT_FALSE(a.playing());
    EXPECT_EQ(a.playSymbol(), "▶");
    EXPECT_TRUE(soundingStreams(0, 1));

    a.play();
    EXPECT_TRUE(a.playing());
    EXPECT_FALSE(a.fetching()) << "nothing to fetch";
    // A total of one shows that the paused stream has gone and was not left beside the new one.
    EXPECT_TRUE(soundingStreams(1, 1)) << "one player at a time";
    EXPECT_EQ(audioRequests("a"), 1);
}

TEST_F(HistoryScreenTest, OnlyTheLatestPressPlaysAndAnEarlierFetchIsDropped)
{
    audio["a"] = recording(toneClip(3s));
    audio["c"] = recording(toneClip(3s));
    const auto screen = open();
    HistoryRow &a = row(*screen, "a");
    HistoryRow &c = row(*screen, "c");
    // The prefix matches the audio of row a alone, so c's fetch is answered while a's is kept
    // waiting.
    server.hold("/v1/history/a/");

    a.play();
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    a.play();
    EXPECT_EQ(server.heldCount(), 1) << "the fetching entry's button does nothing";
    // Pressing another row takes over at once: a stops fetching although its request is still open
    // on the server.
    c.play();
    ASSERT_TRUE(soundingStreams(1, 1));
    EXPECT_TRUE(c.playing());
    EXPECT_FALSE(a.fetching());

    // The answer for a arrives while c is playing. It must neither start a nor disturb c.
    answerHeldAndLetItArrive();
    EXPECT_TRUE(c.playing());
    EXPECT_FALSE(a.playing());
    EXPECT_FALSE(a.fetching());

    // Lifts the hold, or a's second request would be kept waiting like the first.
    server.hold({});
    a.play();
    EXPECT_TRUE(a.fetching()) << "the audio that came late was not kept";
    EXPECT_TRUE(waitUntil([&] { return a.playing() && !a.fetching(); }));
    EXPECT_FALSE(c.playing());
    // The dropped answer was not cached, so this press had to ask the server again.
    EXPECT_EQ(audioRequests("a"), 2);
    EXPECT_TRUE(soundingStreams(1, 1));
}

TEST_F(HistoryScreenTest, ARecordingPlayedToTheEndLosesItsMark)
{
    // Short enough to reach its end within the waiting time.
    audio["b"] = recording(toneClip(600ms));
    const auto screen = open();
    HistoryRow &b = row(*screen, "b");

    b.play();
    // Waiting for the start comes first; the wait for the end would otherwise be met before
    // playback had begun.
    ASSERT_TRUE(waitUntil([&] { return b.playing(); }));
    EXPECT_TRUE(waitUntil([&] { return !b.playing(); }));
    EXPECT_EQ(b.error(), "");
    EXPECT_EQ(b.playSymbol(), "▶");
}

TEST_F(HistoryScreenTest, AFailureShowsUnderItsOwnRowUntilThatButtonIsPressedAgain)
{
    audio["a"] = TestResponse::json(410, R"({"error":"audio_expired","message":"old"})");
    // The fetch of c succeeds and the failure comes from playing the bytes, so the two rows cover
    // the two kinds of error and their different messages.
    audio["c"] = recording("these bytes are no recording");
    const auto screen = open();
    HistoryRow &a = row(*screen, "a");
    HistoryRow &c = row(*screen, "c");

    a.play();
    // Fetching is already true when play() returns, so this wait ends with the answer and not
    // before it.
    ASSERT_TRUE(waitUntil([&] { return !a.fetching(); }));
    EXPECT_EQ(a.error(), "This recording is older than 30 days and can no longer be played.");
    EXPECT_FALSE(a.playing());
    EXPECT_EQ(c.error(), "");

    c.play();
    // Checked right after the press: starting one row clears the error of another without waiting
    // for its fetch.
    EXPECT_EQ(a.error(), "") << "the next press clears it";
    ASSERT_TRUE(waitUntil([&] { return !c.error().isEmpty(); }));
    EXPECT_EQ(c.error(), "This recording couldn't be played.");
    EXPECT_FALSE(c.playing());

    // The server now has the recording. A cached failure would show the old error again and leave
    // the request count at 1.
    audio["a"] = recording(toneClip(1s));
    a.play();
    EXPECT_TRUE(waitUntil([&] { return a.playing(); }));
    EXPECT_EQ(audioRequests("a"), 2) << "a failed fetch is tried again";
    EXPECT_EQ(c.error(), "");
}

TEST_F(HistoryScreenTest, AnExpiredSessionWhileFetchingSignsOut)
{
    audio["a"] = TestResponse::json(401, R"({"error":"unauthorized","message":"no"})");
    const auto screen = open();

    row(*screen, "a").play();

    EXPECT_TRUE(waitUntil([&] { return signOuts == 1; }));
    // The session's end is handled by signing out, so the row shows no error of its own.
    EXPECT_EQ(row(*screen, "a").error(), "");
}

TEST_F(HistoryScreenTest, LeavingTheScreenStopsThePlayback)
{
    audio["a"] = recording(toneClip(3s));
    auto screen = open();
    row(*screen, "a").play();
    ASSERT_TRUE(soundingStreams(1, 1));

    screen.reset();

    // Zero in total means the player was taken down with the screen; a paused one would still be
    // listed.
    EXPECT_TRUE(soundingStreams(0, 0));
}

} // namespace
