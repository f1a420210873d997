/*
 * Drives a running service over HTTP with the application's own client and checks accounts,
 * tokens, recognition, quotas, history, deletions and the separation of users. Tests usually sign
 * up an account, then use call, failureOf or transcribe, which wait for the client's callback and
 * return its result. Token lifetimes, the weekly quota and the expiry of recordings follow the
 * service's clock, which tests move with advance. A test that needs other settings calls restart
 * before it signs up, because the new service starts with empty data and another address.
 */
#include "service/Secrets.h"
#include "service/Store.h"
#include "tests/integration/service/RunningService.h"
#include "tests/integration/service/SpeechClips.h"
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"
#include "ui/core/service/ServiceClient.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <httplib.h>

#include <list>

using namespace parlora;
using namespace parlora::test;

namespace {

// Lower case and without punctuation, the form to which wordsFound reduces the recognised text.
const QString foxSentence = "the quick brown fox jumped over the lazy dog";
const QString pizzaSentence = "i would like to order a large pizza with cheese";

AudioData webm(const QByteArray &bytes)
{
    return { bytes, "audio/webm;codecs=opus" };
}

// Recognition is compared loosely: most words of the sentence must be there.
double wordsFound(const QString &sentence, const QString &recognised)
{
    // Turns "Fox." into "fox", so capitals and punctuation added to the text don't count against
    // it. Apostrophes stay, which keeps words such as "i'd" whole.
    const QStringList heard = recognised.toLower().remove(QRegularExpression("[^a-z' ]")).split(' ');
    const QStringList expected = sentence.split(' ');
    const auto found
        = std::count_if(expected.begin(), expected.end(), [&](const QString &w) { return heard.contains(w); });
    return static_cast<double>(found) / static_cast<double>(expected.size());
}

class ServiceApiTest : public ::testing::Test
{
protected:
    // Requests end with the last copy of their client, so every client made here stays.
    const ServiceClient &client(const QString &token = {})
    {
        // A std::list leaves its elements in place as it grows, so references returned earlier
        // stay valid. The token is captured by value because the client may ask for it long after
        // this call has returned.
        return clients.emplace_back(createServiceClient({ service->baseUrl(), [token] { return token; }, {} }));
    }

    struct Account {
        QString token;
        ServiceClient api;
    };

    Account signUp(const QString &email)
    {
        // Registers through a client without a token, then makes a second client that carries the
        // new one. Tests that sign in again repeat this password. After a failed sign-up the token
        // is empty, so later calls are refused instead of the test crashing here.
        auto answer = await<TokenAnswer, ApiError>(
            [&](auto done) { client().registerAccount(email, "correct horse battery", done); });
        EXPECT_TRUE(answer.ok());
        const QString token = answer.ok() ? answer.value().accessToken : QString();
        return { token, client(token) };
    }

    void restart(std::function<void(service::ServiceConfig &)> adjust)
    {
        // The old service is stopped and gone before the new one is built; assigning directly
        // would have both running for a while. Accounts and clock changes made so far are lost,
        // and clients made earlier still point to the old address.
        service.reset();
        service = std::make_unique<RunningService>(std::move(adjust));
    }

    template <typename T, typename Call>
    Result<T, ApiError> call(Call &&operation)
    {
        return await<T, ApiError>(std::forward<Call>(operation));
    }

    template <typename T, typename Call>
    ApiError failureOf(Call &&operation)
    {
        // An unexpected success is recorded as a failure and gives an empty ApiError, so the
        // caller can still read its fields.
        auto result = call<T>(std::forward<Call>(operation));
        EXPECT_FALSE(result.ok());
        return result.ok() ? ApiError {} : result.error();
    }

    // Recognition under a sanitizer, beside other tests, can take far longer than other calls.
    Result<TranscriptionResult, ApiError> transcribe(
        const ServiceClient &user, const QByteArray &clip, const QString &tone = "neutral")
    {
        return await<TranscriptionResult, ApiError>(
            [&](auto done) { user.transcribe(webm(clip), tone, {}, done); }, std::chrono::seconds(90));
    }

    // The store of the running service, opened beside it, to set up many entries at once.
    service::Store store() { return service::Store(service->dataDir() / "service.sqlite3", std::chrono::hours(720)); }

    service::UserId userOf(const QString &token)
    {
        // Tokens are looked up by their digest. An unknown token gives 0, which callers have to
        // rule out before they use the id.
        return store().userForToken(service::tokenDigest(token.toStdString()), {}).value_or(0);
    }

    void addEntries(service::UserId user, int count)
    {
        // Opened once for the whole loop. Writing to the store directly skips recognition, so
        // hundreds of entries take little time; each has audio, which gives deleteRecordings
        // something to remove.
        service::Store direct = store();
        for (int i = 0; i < count; ++i)
            direct.recordDictation({ user, service->now(), "completed", "Entry.", 1, "en",
                service::StoredAudio { "audio/webm", "bytes" }, 1.0 });
    }

    std::unique_ptr<RunningService> service = std::make_unique<RunningService>();
    std::list<ServiceClient> clients;
};

TEST_F(ServiceApiTest, SignUpAndSignIn)
{
    const ServiceClient &anonymous = client();
    auto first
        = call<TokenAnswer>([&](auto done) { anonymous.registerAccount("Ada@Example.org", "correct horse", done); });
    ASSERT_TRUE(first.ok());
    EXPECT_GE(first.value().accessToken.size(), 43); // 32 random bytes

    // The same address but for capitals and outer spaces, so it must count as taken. The sign-in
    // further down with the first password shows that this attempt changed nothing.
    auto again
        = call<TokenAnswer>([&](auto done) { anonymous.registerAccount(" ada@example.ORG", "other pass", done); });
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().status, 409);
    EXPECT_EQ(again.error().code, "email_taken");

    // A wrong password and an unknown address have to get the same status and code, or the answer
    // would tell which addresses have an account.
    for (const auto &credentials :
        { std::pair { "ada@example.org", "wrong password" }, std::pair { "nobody@example.org", "correct horse" } }) {
        auto refused
            = call<TokenAnswer>([&](auto done) { anonymous.login(credentials.first, credentials.second, done); });
        ASSERT_FALSE(refused.ok()) << credentials.first;
        EXPECT_EQ(refused.error().status, 401);
        EXPECT_EQ(refused.error().code, "invalid_credentials");
        EXPECT_TRUE(refused.error().requestId.has_value());
    }

    auto signedIn = call<TokenAnswer>([&](auto done) { anonymous.login("ADA@example.org", "correct horse", done); });
    ASSERT_TRUE(signedIn.ok());
    EXPECT_NE(signedIn.value().accessToken, first.value().accessToken);
    // Signing in adds a token and leaves the earlier one working, so both are tried.
    EXPECT_TRUE(call<UsageRecord>([&](auto done) { client(signedIn.value().accessToken).usage(done); }).ok());
    EXPECT_TRUE(call<UsageRecord>([&](auto done) { client(first.value().accessToken).usage(done); }).ok());
}

TEST_F(ServiceApiTest, RepeatedWrongPasswordsMakeSignInWaitForAnyAddress)
{
    signUp("ada@example.org");
    // The second address has no account but must be held back in the same way. It still gets five
    // normal refusals after the first address is blocked, so attempts are counted for each
    // address.
    for (const QString &email : { QString("ada@example.org"), QString("nobody@example.org") }) {
        for (int attempt = 1; attempt <= 5; ++attempt) {
            EXPECT_EQ(failureOf<TokenAnswer>([&](auto done) { client().login(email, "wrong guess", done); }).code,
                "invalid_credentials")
                << email.toStdString() << " attempt " << attempt;
        }
        // Even the right password waits now: the answer tells nothing.
        const ApiError waiting
            = failureOf<TokenAnswer>([&](auto done) { client().login(email, "correct horse battery", done); });
        EXPECT_EQ(waiting.status, 429) << email.toStdString();
        EXPECT_EQ(waiting.code, "too_many_attempts") << email.toStdString();
        EXPECT_FALSE(waiting.message.isEmpty());
    }
    // A plain HTTP request, so that the Retry-After header can be read directly.
    httplib::Client http("127.0.0.1", service->port());
    const auto answer
        = http.Post("/v1/auth/login", R"({"email":"ada@example.org","password":"wrong guess"})", "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 429);
    // atoi gives 0 for a missing header or one that isn't a number, so this check fails for those
    // as well.
    EXPECT_GT(std::atoi(answer->get_header_value("Retry-After").c_str()), 0) << answer->get_header_value("Retry-After");
    // An hour is enough to end the wait, and the right password works again.
    service->advance(std::chrono::hours(1));
    EXPECT_TRUE(
        call<TokenAnswer>([&](auto done) { client().login("ada@example.org", "correct horse battery", done); }).ok());
}

TEST_F(ServiceApiTest, ATokenStopsWorkingAtTheEndOfItsLifetime)
{
    // With 48 hours, the token works at hour 47 and is refused at 47 + 1 = 48, so the end itself
    // no longer counts. The successful call at hour 47 also shows that using a token doesn't
    // prolong it.
    restart([](service::ServiceConfig &config) { config.tokenLifetime = std::chrono::hours(48); });
    const Account ada = signUp("ada@example.org");
    service->advance(std::chrono::hours(47));
    EXPECT_TRUE(call<UsageRecord>([&](auto done) { ada.api.usage(done); }).ok());

    service->advance(std::chrono::hours(1));
    EXPECT_EQ(failureOf<UsageRecord>([&](auto done) { ada.api.usage(done); }).code, "unauthorized");
    EXPECT_TRUE(
        call<TokenAnswer>([&](auto done) { client().login("ada@example.org", "correct horse battery", done); }).ok())
        << "signing in again gives a token that works";
}

TEST_F(ServiceApiTest, EveryEndpointRefusesAMissingOrWrongToken)
{
    // With an account present, the refusals can't be due to a service without users.
    signUp("ada@example.org");
    for (const QString &token : { QString(), QString("not-a-token") }) {
        const ServiceClient stranger = client(token);
        // The calls run one after another while the list is built; the checks follow below. Entry
        // "1" doesn't exist, yet the expected answer is 401 and not 404: the token is checked
        // before the entry is looked up.
        const std::vector<std::pair<const char *, ApiError>> failures {
            { "languages", failureOf<LanguageCatalog>([&](auto done) { stranger.languages(done); }) },
            { "usage", failureOf<UsageRecord>([&](auto done) { stranger.usage(done); }) },
            { "transcribe", failureOf<TranscriptionResult>([&](auto done) {
                 stranger.transcribe(webm(speechClip(foxSentence)), "neutral", {}, done);
             }) },
            { "dictionary", failureOf<Dictionary>([&](auto done) { stranger.putDictionary({ "x" }, done); }) },
            { "history", failureOf<HistoryList>([&](auto done) { stranger.history(done); }) },
            { "audio", failureOf<AudioData>([&](auto done) { stranger.historyAudio("1", done); }) },
            { "settings", failureOf<Done>([&](auto done) {
                 stranger.updateSettings(PrivacySettings { .saveAudio = false }, done);
             }) },
            { "recordings", failureOf<DeletionBatch>([&](auto done) { stranger.deleteRecordings(done); }) },
            { "account", failureOf<DeletionBatch>([&](auto done) { stranger.deleteAccount(done); }) },
        };
        for (const auto &[name, failure] : failures) {
            EXPECT_EQ(failure.status, 401) << name;
            EXPECT_EQ(failure.code, "unauthorized") << name;
            EXPECT_TRUE(failure.requestId.has_value()) << name;
        }
    }
}

TEST_F(ServiceApiTest, TranscribesEspeakSpeechEncodedByFfmpeg)
{
    const ServiceClient user = signUp("ada@example.org").api;
    auto catalog = call<LanguageCatalog>([&](auto done) { user.languages(done); });
    ASSERT_TRUE(catalog.ok());
    ASSERT_EQ(catalog.value().languages.size(), 1);
    EXPECT_EQ(catalog.value().languages[0].code, "en");
    EXPECT_FALSE(catalog.value().autoDetect);
    EXPECT_FALSE(catalog.value().translation);

    auto result = transcribe(user, speechClip(foxSentence));
    ASSERT_TRUE(result.ok()) << result.error().code.toStdString();
    const TranscriptionResult &text = result.value();
    // The sentence has nine words: seven found give 0.78 and pass, six give 0.67 and fail.
    EXPECT_GE(wordsFound(foxSentence, text.text), 0.7) << text.text.toStdString();
    EXPECT_TRUE(text.text.front().isUpper());
    EXPECT_TRUE(text.text.endsWith('.'));
    // The service's count has to match the pieces between single spaces in the text it returns.
    EXPECT_EQ(text.wordCount, text.text.split(' ').size());
    EXPECT_EQ(text.language, "en");
    EXPECT_FALSE(text.translated);
    ASSERT_TRUE(text.usage.has_value());
    // The account is new, so the week's use is just this one dictation.
    EXPECT_EQ(text.usage->wordsUsed, text.wordCount);
    // The limit without any override; the quota tests set their own.
    EXPECT_EQ(text.usage->wordLimit, 2000);
}

TEST_F(ServiceApiTest, ToneAndDictionaryShapeTheSameRecording)
{
    const ServiceClient user = signUp("ada@example.org").api;
    // One recording for all tones, so differences between the texts come from the tone and not
    // from the speech.
    const QByteArray clip = speechClip(pizzaSentence);
    QHash<QString, QString> texts;
    for (const QString tone : { "neutral", "casual", "formal" }) {
        auto result = transcribe(user, clip, tone);
        ASSERT_TRUE(result.ok()) << tone.toStdString();
        texts[tone] = result.value().text;
    }
    EXPECT_TRUE(texts["neutral"].startsWith("I would like to order a large pizza")) << texts["neutral"].toStdString();
    EXPECT_TRUE(texts["casual"].startsWith("I'd like to order a large pizza")) << texts["casual"].toStdString();
    EXPECT_TRUE(texts["formal"].startsWith("I would like to order a large pizza")) << texts["formal"].toStdString();

    // Four terms become two: outer spaces are trimmed, the second is dropped as a repeat that
    // differs only in capitals, and the empty one goes. The first spelling and the order are kept.
    auto stored = call<Dictionary>([&](auto done) {
        user.putDictionary({ " Large Pizza ", "large pizza", "", "ORDER" }, done);
    });
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value().terms, QStringList({ "Large Pizza", "ORDER" }));
    // The dictionary now sets the spelling: "order a large pizza" has to come back as "ORDER a
    // Large Pizza", so terms match whatever their capitals.
    auto spelled = transcribe(user, clip);
    ASSERT_TRUE(spelled.ok());
    EXPECT_TRUE(spelled.value().text.contains("ORDER a Large Pizza")) << spelled.value().text.toStdString();
}

TEST_F(ServiceApiTest, NoSpeechGivesAnEmptyText)
{
    const ServiceClient user = signUp("ada@example.org").api;
    // One and a half seconds of generated silence, encoded as Opus in WebM to fit the media type
    // that webm() declares.
    const QByteArray silence = ffmpegClip(
        { "-f", "lavfi", "-i", "anullsrc=r=48000:cl=mono", "-t", "1.5" }, { "-c:a", "libopus", "-f", "webm" });
    auto result = transcribe(user, silence);
    // Silence is a success with no words, not an error, and it still leaves an entry in the
    // history.
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().text, "");
    EXPECT_EQ(result.value().wordCount, 0);
    auto history = call<HistoryList>([&](auto done) { user.history(done); });
    ASSERT_TRUE(history.ok());
    ASSERT_EQ(history.value().items.size(), 1);
    EXPECT_EQ(history.value().items[0].status, "no_speech");
}

TEST_F(ServiceApiTest, ARecogniserFailureIsAServerFaultKeptInTheHistory)
{
    // The service still opens and accepts sign-ups without a model; the fault shows only when a
    // recording is to be recognised.
    restart([](service::ServiceConfig &config) { config.speechModelDir = "/nonexistent/model"; });
    const ServiceClient user = signUp("ada@example.org").api;
    auto result = transcribe(user, speechClip(foxSentence));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().status, 503);
    EXPECT_EQ(result.error().code, "stt_failed");
    auto history = call<HistoryList>([&](auto done) { user.history(done); });
    ASSERT_TRUE(history.ok());
    ASSERT_EQ(history.value().items.size(), 1);
    EXPECT_EQ(history.value().items[0].status, "stt_failed");
    // The recording is kept although no text came of it, so the user's speech isn't lost with the
    // failure.
    EXPECT_TRUE(history.value().items[0].hasAudio);
}

TEST_F(ServiceApiTest, WeeklyQuotaRunsOutAndResetsOnMonday)
{
    // The clip's nine-word sentence passes this limit in one go. The first dictation is accepted
    // because nothing has been used before it.
    restart([](service::ServiceConfig &config) { config.weeklyWordLimit = 5; });
    const ServiceClient user = signUp("ada@example.org").api;
    const QByteArray clip = speechClip(foxSentence);
    auto first = transcribe(user, clip);
    ASSERT_TRUE(first.ok());
    EXPECT_GT(first.value().usage->wordsUsed, 5); // the dictation that crosses the limit is kept whole

    // The limit is already passed, so this one is refused, and it leaves no entry: the history
    // below still holds one item.
    auto refused = transcribe(user, clip);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().status, 429);
    EXPECT_EQ(refused.error().code, "quota_exceeded");
    EXPECT_EQ(refused.error().resetsAt, "2026-03-09T00:00:00Z");
    auto history = call<HistoryList>([&](auto done) { user.history(done); });
    EXPECT_EQ(history.value().items.size(), 1);

    // 4 × 24 + 14 = 110 hours: Wednesday 10:00 plus four days is Sunday 10:00, and 14 hours more
    // is Monday 00:00. The use must be 0 at that very moment, not only after it.
    service->advance(std::chrono::hours(24 * 4 + 14)); // Monday 00:00
    auto usage = call<UsageRecord>([&](auto done) { user.usage(done); });
    ASSERT_TRUE(usage.ok());
    EXPECT_EQ(usage.value().wordsUsed, 0);
    EXPECT_EQ(usage.value().wordLimit, 5);
    EXPECT_TRUE(transcribe(user, clip).ok());
}

TEST_F(ServiceApiTest, DictationsSentSideBySideCannotPassTheWeeklyLimitTogether)
{
    restart([](service::ServiceConfig &config) { config.weeklyWordLimit = 5; });
    const ServiceClient user = signUp("ada@example.org").api;
    const QByteArray clip = speechClip(foxSentence);
    constexpr int sent = 20;
    // An empty optional marks an answer still to come. The vector gets its full size here and must
    // not grow afterwards, because each callback holds a reference to its element.
    std::vector<std::optional<Result<TranscriptionResult, ApiError>>> answers(sent);
    for (auto &answer : answers)
        user.transcribe(webm(clip), "neutral", {}, [&answer](auto result) { answer = std::move(result); });
    ASSERT_TRUE(
        waitUntil([&] { return std::all_of(answers.begin(), answers.end(), [](auto &a) { return a.has_value(); }); },
            std::chrono::seconds(120)));

    // Each request may find the quota unused when it arrives, so a check made only at that point
    // could let several through. One dictation uses up the week, and the other 19 have to fail
    // with quota_exceeded.
    const auto kept = std::count_if(answers.begin(), answers.end(), [](auto &answer) { return answer->ok(); });
    EXPECT_EQ(kept, 1) << "only the dictation that crosses the limit is kept";
    for (const auto &answer : answers) {
        if (!answer->ok()) {
            EXPECT_EQ(answer->error().code, "quota_exceeded");
        }
    }
    auto history = call<HistoryList>([&](auto done) { user.history(done); });
    EXPECT_EQ(history.value().items.size(), 1);
    auto usage = call<UsageRecord>([&](auto done) { user.usage(done); });
    // The refused dictations must not add to the week's use, so it equals the words of the one
    // entry kept.
    EXPECT_EQ(usage.value().wordsUsed, history.value().items.front().wordCount);
}

TEST_F(ServiceApiTest, HistoryKeepsTheRecordingForThirtyDays)
{
    const ServiceClient user = signUp("ada@example.org").api;
    const QByteArray clip = speechClip(foxSentence);
    auto first = transcribe(user, clip);
    ASSERT_TRUE(first.ok());
    // Puts an hour between the two dictations, which gives them different times and a certain
    // order in the history.
    service->advance(std::chrono::hours(1));

    auto settings = call<PrivacySettings>([&](auto done) { user.settings(done); });
    ASSERT_TRUE(settings.ok());
    EXPECT_TRUE(settings.value().saveAudio);
    // Applies to later dictations only: the recording saved before this has to stay available, as
    // the checks below show.
    ASSERT_TRUE(call<Done>([&](auto done) { user.updateSettings(PrivacySettings { .saveAudio = false }, done); }).ok());
    EXPECT_FALSE(call<PrivacySettings>([&](auto done) { user.settings(done); }).value().saveAudio);
    ASSERT_TRUE(transcribe(user, clip).ok());

    auto history = call<HistoryList>([&](auto done) { user.history(10, done); });
    ASSERT_TRUE(history.ok());
    ASSERT_EQ(history.value().items.size(), 2);
    // Newest first, so the dictation made without saving its audio comes before the saved one.
    // Both references point into `history`, which has to stay unchanged until the end of the test.
    const HistoryEntry &unsaved = history.value().items[0];
    const HistoryEntry &saved = history.value().items[1];
    EXPECT_EQ(saved.createdAt, "2026-03-04T10:00:00Z");
    EXPECT_EQ(unsaved.createdAt, "2026-03-04T11:00:00Z");
    EXPECT_EQ(saved.status, "completed");
    EXPECT_EQ(saved.text, first.value().text);
    EXPECT_EQ(saved.wordCount, first.value().wordCount);
    EXPECT_TRUE(saved.hasAudio);
    ASSERT_TRUE(saved.audioSeconds.has_value());
    EXPECT_GT(*saved.audioSeconds, 1.0);
    EXPECT_LT(*saved.audioSeconds, 5.0);
    EXPECT_FALSE(unsaved.hasAudio);
    EXPECT_EQ(call<HistoryList>([&](auto done) { user.history(1, done); }).value().items.size(), 1);

    auto audio = call<AudioData>([&](auto done) { user.historyAudio(saved.id, done); });
    ASSERT_TRUE(audio.ok());
    // The recording comes back byte for byte, with the media type that webm() gave it.
    EXPECT_EQ(audio.value().bytes, clip);
    EXPECT_EQ(audio.value().mediaType, "audio/webm;codecs=opus");
    // Audio that was never saved is "not_found"; audio that was saved and has run out is
    // "audio_expired", as checked at the end.
    EXPECT_EQ(failureOf<AudioData>([&](auto done) { user.historyAudio(unsaved.id, done); }).code, "not_found");

    // The saved recording is now 30 days and one hour old, past its 30 days. The calls below also
    // need the token to last that long.
    service->advance(std::chrono::hours(24 * 30));
    // Only the audio expires; the entry itself stays in the list, in the same place.
    EXPECT_FALSE(call<HistoryList>([&](auto done) { user.history(done); }).value().items[1].hasAudio);
    const ApiError expired = failureOf<AudioData>([&](auto done) { user.historyAudio(saved.id, done); });
    EXPECT_EQ(expired.status, 410);
    EXPECT_EQ(expired.code, "audio_expired");
}

TEST_F(ServiceApiTest, DeletionsWorkInBatchesOfAHundred)
{
    const Account ada = signUp("ada@example.org");
    const service::UserId id = userOf(ada.token);
    // 0 means that the token wasn't found, and the entries added below would then belong to no
    // account.
    ASSERT_NE(id, 0);
    const auto expectBatches = [&](const char *what, auto operation) {
        // 250 entries make batches of 100, 100 and 50. Each call deletes one batch, and a caller
        // repeats it until `more` is false.
        for (const DeletionBatch expected :
            { DeletionBatch { 100, true }, DeletionBatch { 100, true }, DeletionBatch { 50, false } }) {
            auto batch = call<DeletionBatch>(operation);
            // Leaves only this lambda when it fails; the test itself goes on with the next step.
            ASSERT_TRUE(batch.ok()) << what;
            EXPECT_EQ(batch.value().deleted, expected.deleted) << what;
            EXPECT_EQ(batch.value().more, expected.more) << what;
        }
    };

    addEntries(id, 250);
    expectBatches("recordings", [&](auto done) { ada.api.deleteRecordings(done); });
    // Deleting the recordings leaves the entries: a page of 100 can still be filled from the 250,
    // now without audio.
    auto kept = call<HistoryList>([&](auto done) { ada.api.history(100, done); });
    ASSERT_EQ(kept.value().items.size(), 100);
    EXPECT_TRUE(std::none_of(kept.value().items.begin(), kept.value().items.end(),
        [](const HistoryEntry &entry) { return entry.hasAudio; }));

    expectBatches("history", [&](auto done) { ada.api.deleteHistory(done); });
    EXPECT_TRUE(call<HistoryList>([&](auto done) { ada.api.history(done); }).value().items.isEmpty());

    addEntries(id, 250);
    ASSERT_TRUE(call<Dictionary>([&](auto done) { ada.api.putDictionary({ "Parlora" }, done); }).ok());
    // The dictionary term doesn't count towards the batches, which stay at 100, 100 and 50. The
    // token has to work until the last of them, since each call is made with it, and is refused
    // from then on.
    expectBatches("account", [&](auto done) { ada.api.deleteAccount(done); });
    EXPECT_EQ(failureOf<UsageRecord>([&](auto done) { ada.api.usage(done); }).code, "unauthorized");
    // The same answer as for an address that never had an account.
    EXPECT_EQ(failureOf<TokenAnswer>([&](auto done) {
        client().login("ada@example.org", "correct horse battery", done);
    }).code,
        "invalid_credentials");
    // The address is free again, and the new account must not take over the old one's dictionary
    // or history.
    const Account again = signUp("ada@example.org");
    EXPECT_TRUE(call<Dictionary>([&](auto done) { again.api.getDictionary(done); }).value().terms.isEmpty());
    EXPECT_TRUE(call<HistoryList>([&](auto done) { again.api.history(done); }).value().items.isEmpty());
}

TEST_F(ServiceApiTest, UsersCannotReachEachOthersData)
{
    const ServiceClient ada = signUp("ada@example.org").api;
    const ServiceClient bob = signUp("bob@example.org").api;
    ASSERT_TRUE(call<Dictionary>([&](auto done) { ada.putDictionary({ "Fox" }, done); }).ok());
    ASSERT_TRUE(transcribe(ada, speechClip(foxSentence)).ok());
    const QString adaEntry = call<HistoryList>([&](auto done) { ada.history(done); }).value().items.at(0).id;

    EXPECT_TRUE(call<HistoryList>([&](auto done) { bob.history(done); }).value().items.isEmpty());
    EXPECT_TRUE(call<Dictionary>([&](auto done) { bob.getDictionary(done); }).value().terms.isEmpty());
    // Another user's entry is answered like one that doesn't exist, so the reply doesn't reveal
    // that the id is in use.
    const ApiError foreign = failureOf<AudioData>([&](auto done) { bob.historyAudio(adaEntry, done); });
    EXPECT_EQ(foreign.status, 404);
    EXPECT_EQ(foreign.code, "not_found");
    EXPECT_EQ(call<UsageRecord>([&](auto done) { bob.usage(done); }).value().wordsUsed, 0);
    // With nothing of his own to delete, the answer is 0 and no more, and repeating the call
    // doesn't change that.
    for (int i = 0; i < 2; ++i) {
        auto none = call<DeletionBatch>([&](auto done) { bob.deleteRecordings(done); });
        EXPECT_EQ(none.value().deleted, 0);
        EXPECT_FALSE(none.value().more);
    }
    // An account without entries is gone after a single call.
    EXPECT_FALSE(call<DeletionBatch>([&](auto done) { bob.deleteAccount(done); }).value().more);

    // Checked after both of Bob's deletions, to show that neither his recordings call nor the end
    // of his account touched Ada's data.
    EXPECT_EQ(call<Dictionary>([&](auto done) { ada.getDictionary(done); }).value().terms, QStringList { "Fox" });
    EXPECT_TRUE(call<AudioData>([&](auto done) { ada.historyAudio(adaEntry, done); }).ok());
}

} // namespace
