#include "service/Recognizer.h"

#include "service/ServiceConfig.h"

#include <pocketsphinx.h>

#include <algorithm>
#include <mutex>

#include <sphinxbase/err.h>

namespace parlora::service {
namespace {

// A pause this long (in 10 ms frames) between two words ends a sentence.
constexpr int sentencePauseFrames = 45;

// Pocketsphinx's features break down on digitally silent stretches (the log of zero energy),
// which synthetic and decoded audio have and microphones never do: a faint fixed noise floor
// (about -60 dBFS, triangular, from a fixed seed so results stay deterministic) restores them.
std::vector<std::int16_t> withNoiseFloor(const std::vector<std::int16_t> &samples)
{
    constexpr int amplitude = 32;
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525U + 1013904223U;
        return static_cast<int>(state >> 24) % (amplitude + 1);
    };
    std::vector<std::int16_t> noisy;
    noisy.reserve(samples.size());
    for (const std::int16_t sample : samples) {
        const int value = sample + next() - next();
        noisy.push_back(static_cast<std::int16_t>(std::clamp(value, -32768, 32767)));
    }
    return noisy;
}

// Fillers and markers of the decoder ("<s>", "<sil>", "[NOISE]") are no words.
bool isWord(const char *word)
{
    return word[0] != '<' && word[0] != '[' && word[0] != '+';
}

// "read(2)" names the second pronunciation of "read".
std::string baseWord(const char *word)
{
    std::string text(word);
    if (const auto variant = text.find('('); variant != std::string::npos)
        text.resize(variant);
    return text;
}

// Model loading touches the library's global state; one decoder is created at a time.
std::mutex creationMutex;

} // namespace

std::filesystem::path defaultSpeechModelDir()
{
    return PARLORA_SPEECH_MODEL_DIR;
}

Recognizer::Recognizer(::cmd_ln_s *config, ::ps_decoder_s *decoder) : m_config(config), m_decoder(decoder)
{ }

Recognizer::~Recognizer()
{
    ps_free(m_decoder);
    cmd_ln_free_r(m_config);
}

Result<std::unique_ptr<Recognizer>, std::string> Recognizer::create(const std::filesystem::path &modelDir)
{
    const std::lock_guard lock(creationMutex);
    err_set_logfp(nullptr);
    const std::string acousticModel = (modelDir / "en-us").string();
    const std::string languageModel = (modelDir / "en-us.lm.bin").string();
    const std::string dictionary = (modelDir / "cmudict-en-us.dict").string();
    if (!std::filesystem::is_directory(acousticModel))
        return err("no speech model at " + acousticModel);
    cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acousticModel.c_str(), "-lm",
        languageModel.c_str(), "-dict", dictionary.c_str(), nullptr);
    if (!config)
        return err(std::string("cannot configure the speech recogniser"));
    ps_decoder_t *decoder = ps_init(config);
    if (!decoder) {
        cmd_ln_free_r(config);
        return err("cannot load the speech model from " + modelDir.string());
    }
    return std::unique_ptr<Recognizer>(new Recognizer(config, decoder));
}

Result<Transcript, std::string> Recognizer::recognize(const Pcm &pcm)
{
    const std::vector<std::int16_t> samples = withNoiseFloor(pcm.samples);
    if (ps_start_utt(m_decoder) < 0 || ps_process_raw(m_decoder, samples.data(), samples.size(), FALSE, TRUE) < 0
        || ps_end_utt(m_decoder) < 0)
        return err(std::string("the speech recogniser failed"));

    std::int32_t score = 0;
    ps_get_hyp(m_decoder, &score);
    Transcript transcript;
    int lastEnd = -sentencePauseFrames;
    for (ps_seg_t *segment = ps_seg_iter(m_decoder); segment; segment = ps_seg_next(segment)) {
        const char *word = ps_seg_word(segment);
        if (!isWord(word))
            continue;
        int start = 0;
        int end = 0;
        ps_seg_frames(segment, &start, &end);
        if (transcript.empty() || start - lastEnd >= sentencePauseFrames)
            transcript.emplace_back();
        transcript.back().push_back(baseWord(word));
        lastEnd = end;
    }
    return transcript;
}

} // namespace parlora::service
