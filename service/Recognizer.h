#pragma once

#include "base/Result.h"
#include "service/ClipDecoder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct cmd_ln_s;
struct ps_decoder_s;

namespace parlora::service {

// What was said, in lower case, one list of words per sentence (sentences end at pauses).
using Transcript = std::vector<std::vector<std::string>>;

// One pocketsphinx decoder with the US English model. Takes about 0.6 s and 100 MB to create;
// not thread-safe: one per worker, kept for the life of the service.
class Recognizer
{
public:
    static Result<std::unique_ptr<Recognizer>, std::string> create(const std::filesystem::path &modelDir);
    ~Recognizer();
    Recognizer(const Recognizer &) = delete;
    Recognizer &operator=(const Recognizer &) = delete;

    // Decodes the whole clip as one utterance (far more accurate than decoding it in pieces).
    Result<Transcript, std::string> recognize(const Pcm &pcm);

private:
    Recognizer(::cmd_ln_s *config, ::ps_decoder_s *decoder);

    ::cmd_ln_s *m_config;
    ::ps_decoder_s *m_decoder;
};

} // namespace parlora::service
