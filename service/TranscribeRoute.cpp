/*
 * Answers the language list and turns an uploaded recording into cleaned-up text. A request passes
 * the cheap checks first (form fields, media type, size, words left), then decoding, recognition
 * and clean-up, and the store is written before the reply goes out. A request refused by a check
 * leaves no history entry, while a failed recognition does leave one. The weekly limit is tested
 * twice: early, to spare the costly work, and again together with the write, because other
 * requests may have used words in between.
 */
#include "service/CleanUp.h"
#include "service/ClipDecoder.h"
#include "service/Log.h"
#include "service/RecognizerPool.h"
#include "service/Routes.h"
#include "service/Text.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace parlora::service {
namespace {

// The recogniser's one language. "auto" is accepted as well: a client without the catalog
// sends it, and the only language there is to detect is this one.
constexpr const char *english = "en";

// The pointer refers into the request, so it is valid only as long as the request is; null means
// that the part was not sent.
const httplib::MultipartFormData *part(const httplib::Request &request, const char *name)
{
    const auto it = request.files.find(name);
    return it == request.files.end() ? nullptr : &it->second;
}

// The media type to keep with the recording, or none when the clip is not WebM. An undeclared
// type is recognised by the EBML magic number that every WebM file opens with.
std::optional<std::string> webmMediaType(const httplib::MultipartFormData &audio)
{
    // Parameters are cut off before comparing: "Audio/WebM; codecs=opus" becomes "audio/webm".
    // Without a semicolon find gives npos, and substr then keeps the whole string.
    const std::string type = asciiLower(trimmed(audio.content_type.substr(0, audio.content_type.find(';'))));
    if (type == "audio/webm" || type == "video/webm") {
        // The declared type is kept with its parameters, but only if every byte is printable
        // ASCII; otherwise the plain type replaces it.
        const bool printable = std::all_of(audio.content_type.begin(), audio.content_type.end(),
            [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
        return printable ? audio.content_type : std::string("audio/webm");
    }
    // The bytes are consulted only when the type says nothing. A clip declared as some other type
    // is refused even if it opens with the magic number.
    if ((type.empty() || type == "application/octet-stream") && audio.content.starts_with("\x1a\x45\xdf\xa3"))
        return std::string("audio/webm");
    return std::nullopt;
}

Result<Tone, HttpError> readTone(const httplib::Request &request)
{
    // A missing part means Neutral, but a part that is present with an unknown name is an error
    // and does not fall back.
    const auto *field = part(request, "tone");
    if (!field)
        return Tone::Neutral;
    if (const auto tone = toneFromName(field->content))
        return *tone;
    return err(invalidRequest("The tone must be casual, neutral or formal."));
}

// None means that the request can be served. Both parts are optional, and their values are
// compared exactly, so "EN" or "True" is refused.
std::optional<HttpError> checkLanguageAndTranslation(const httplib::Request &request)
{
    if (const auto *language = part(request, "language");
        language && language->content != "auto" && language->content != english)
        return HttpError { 400, "unsupported_language", "This server only recognises English (en).", {} };
    const auto *translate = part(request, "translate");
    if (!translate || translate->content == "false")
        return std::nullopt;
    if (translate->content == "true")
        return HttpError { 400, "translation_unavailable", "This server cannot translate.", {} };
    return invalidRequest("translate must be true or false.");
}

HttpError quotaExceeded(TimePoint now)
{
    // The fourth field carries the moment the week's words come back, the same value that
    // usageJson reports as resets_at.
    return { 429, "quota_exceeded", "You have used all your words for this week.", rfc3339(quotaResetsAt(now)) };
}

HttpError clipError(ClipError error, const ServiceConfig &config)
{
    switch (error) {
    case ClipError::NotOpus:
        return { 415, "unsupported_media", "Send the recording as WebM with Opus audio.", {} };
    case ClipError::TooLong:
        return { 413, "audio_too_large",
            "Recordings may last at most " + std::to_string(config.maxAudioDuration.count()) + " seconds.", {} };
    case ClipError::Empty:
        return { 422, "invalid_audio", "The recording holds no sound.", {} };
    case ClipError::Unreadable:
        // Leaves the switch for the shared return below, which also gives the function a result
        // for a value outside the enumeration.
        break;
    }
    return { 422, "invalid_audio", "The recording is damaged or incomplete.", {} };
}

Outcome transcribe(ServiceContext &context, const httplib::Request &request, UserId user)
{
    const auto *audio = part(request, "audio");
    if (!request.is_multipart_form_data() || !audio)
        return err(invalidRequest("Send a multipart/form-data body with the recording in a part named audio."));
    const auto tone = readTone(request);
    if (!tone)
        return err(tone.error());
    if (auto problem = checkLanguageAndTranslation(request))
        return err(std::move(*problem));
    const std::optional<std::string> mediaType = webmMediaType(*audio);
    if (!mediaType)
        return err(HttpError { 415, "unsupported_media", "Send the recording as WebM with Opus audio.", {} });
    if (audio->content.size() > context.config.maxAudioBytes)
        return err(HttpError { 413, "audio_too_large", "That recording is too large.", {} });

    // Read once, so that the quota check, the history entry and the reset time all refer to the
    // same week even if recognition runs past the end of it.
    const TimePoint now = context.now();
    // With a limit of 2000, a user at 1999 words passes and one at 2000 is refused before any
    // decoding is done.
    if (context.store.wordsUsed(user, now) >= context.config.weeklyWordLimit)
        return err(quotaExceeded(now));

    const auto pcm = decodeClip(audio->content, context.config.maxAudioDuration);
    if (!pcm)
        return err(clipError(pcm.error(), context.config));

    // The fields follow the order of NewDictation. The status starts as completed and is replaced
    // below when recognition fails or yields no text.
    NewDictation dictation { user, now, "completed", {}, 0, english, {}, pcm.value().seconds() };
    // The upload is copied into the entry only while the user's setting is on; otherwise the entry
    // is written without a recording.
    if (context.store.saveAudio(user))
        dictation.audio = StoredAudio { *mediaType, audio->content };
    const auto transcript = context.recognizers.recognize(pcm.value());
    if (!transcript) {
        logError("recognition failed: " + transcript.error());
        dictation.status = "stt_failed";
        // No limit is passed, so a failure is recorded whatever the quota says, and its word count
        // of 0 uses nothing up.
        context.store.recordDictation(dictation);
        return err(HttpError { 503, "stt_failed", "Speech recognition failed.", {} });
    }
    dictation.text = cleanUp(transcript.value(), tone.value(), context.store.dictionary(user));
    // Words are counted after clean-up, so the quota is charged for the text the user receives,
    // not for the raw transcript.
    dictation.wordCount = countWords(dictation.text);
    // Silence is not an error: the entry is written with 0 words, and the reply is a normal one
    // with empty text.
    if (dictation.text.empty())
        dictation.status = "no_speech";
    // Dictations sent side by side all pass the check above; the first to finish may use the week up.
    const std::optional<std::int64_t> used = context.store.recordDictation(dictation, context.config.weeklyWordLimit);
    // None means that the entry was not written, so the text is withheld too.
    if (!used)
        return err(quotaExceeded(now));
    // The usage shown is the total that the write returned, so it already includes this dictation.
    return jsonReply({ { "text", dictation.text }, { "word_count", dictation.wordCount }, { "language", english },
        { "translated", false }, { "usage", usageJson(context.config, *used, now) } });
}

} // namespace

nlohmann::json usageJson(const ServiceConfig &config, std::int64_t wordsUsed, TimePoint now)
{
    return { { "words_used", wordsUsed }, { "word_limit", config.weeklyWordLimit },
        { "resets_at", rfc3339(quotaResetsAt(now)) } };
}

void addTranscribeRoutes(httplib::Server &server, ServiceContext &context)
{
    server.Get("/v1/languages", userRoute(context, [](const httplib::Request &, UserId) -> Outcome {
        return jsonReply({ { "languages", { { { "code", english }, { "name", "English" } } } },
            { "auto_detect", false }, { "translation", false } });
    }));
    // The handler outlives this function, so it shares ownership of the counter. It is atomic
    // because the server may run handlers on several threads at once.
    auto transcriptions = std::make_shared<std::atomic<std::int64_t>>(0);
    server.Post("/v1/transcribe",
        userRoute(context, [&context, transcriptions](const httplib::Request &request, UserId user) -> Outcome {
            const std::int64_t every = context.config.failEveryNthTranscription;
            // Testing for a positive value first turns the feature off at 0 and avoids a division
            // by zero. With 3, requests 3, 6 and 9 fail; the count includes requests that
            // transcribe would refuse anyway.
            if (every > 0 && ++*transcriptions % every == 0) {
                logInfo("failing this transcription on purpose (--fail-every)");
                return err(HttpError { 500, "internal_error", "Something went wrong on the server.", {} });
            }
            return transcribe(context, request, user);
        }));
}

} // namespace parlora::service
