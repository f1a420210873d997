#pragma once

#include "service/Recognizer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlora::service {

enum class Tone { Casual, Neutral, Formal };

std::optional<Tone> toneFromName(std::string_view name);

// Turns recognised words into text, deterministically: filler words go, the tone is applied
// (formal expands contractions, casual contracts the common pairs, neutral keeps the words as
// recognised), sentences are capitalised and punctuated, and the user's dictionary terms are
// spelled as written wherever they match case-insensitively. Empty when nothing is left.
std::string cleanUp(const Transcript &transcript, Tone tone, const std::vector<std::string> &dictionary);

// Words as the quota counts them: runs of non-space characters.
std::int64_t countWords(std::string_view text);

} // namespace parlora::service
