/*
 * Builds readable text from recognised words using fixed tables and the user's dictionary. cleanUp
 * prepares the terms, sends each sentence through sentenceText and joins what is left with single
 * spaces. The order within a sentence matters: fillers go first, then the question is judged, the
 * tone applied and capitals set, and dictionary spellings come last so that no later step alters
 * them.
 */
#include "service/CleanUp.h"

#include "service/Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <sstream>

namespace parlora::service {
namespace {

using Words = std::vector<std::string>;

// Entries must be lower case, because words are lowered before they are looked up.
const std::set<std::string, std::less<>> fillers { "ah", "eh", "er", "erm", "hm", "hmm", "mhm", "mm", "uh", "uhh",
    "uhm", "um", "umm" };

// Sentences opening with these are questions.
const std::set<std::string, std::less<>> questionOpeners { "am", "are", "can", "could", "did", "does", "how", "is",
    "may", "shall", "should", "was", "were", "what", "when", "where", "which", "who", "whom", "whose", "why", "would",
    "what's", "where's", "how's", "who's" };

// One row serves both directions: Formal searches for the contracted form, Casual for the expanded
// one. The contracted form must stay a single word, since applyTone passes it on unsplit.
struct Contraction {
    const char *contracted;
    const char *expanded;
    // Contracting "i have" into "i've" reads wrong before a noun ("I've a car").
    bool casual;
};

// Rows apply in turn, each to the result of the ones before, so their order decides overlaps. In
// Casual, "it is not" becomes "it isn't", because the "is not" row comes before "it is".
constexpr std::array contractions { Contraction { "aren't", "are not", true }, Contraction { "can't", "cannot", true },
    Contraction { "couldn't", "could not", true }, Contraction { "didn't", "did not", true },
    Contraction { "doesn't", "does not", true }, Contraction { "don't", "do not", true },
    Contraction { "hasn't", "has not", true }, Contraction { "haven't", "have not", true },
    Contraction { "he's", "he is", true }, Contraction { "i'd", "i would", true },
    Contraction { "i'll", "i will", true }, Contraction { "i'm", "i am", true },
    Contraction { "i've", "i have", false }, Contraction { "isn't", "is not", true },
    Contraction { "it's", "it is", true }, Contraction { "let's", "let us", true },
    Contraction { "she's", "she is", true }, Contraction { "shouldn't", "should not", true },
    Contraction { "that's", "that is", true }, Contraction { "there's", "there is", true },
    Contraction { "they'll", "they will", true }, Contraction { "they're", "they are", true },
    Contraction { "they've", "they have", false }, Contraction { "wasn't", "was not", true },
    Contraction { "we'll", "we will", true }, Contraction { "we're", "we are", true },
    Contraction { "we've", "we have", false }, Contraction { "weren't", "were not", true },
    Contraction { "what's", "what is", true }, Contraction { "won't", "will not", true },
    Contraction { "wouldn't", "would not", true }, Contraction { "you'll", "you will", true },
    Contraction { "you're", "you are", true }, Contraction { "you've", "you have", false } };

Words split(std::string_view text)
{
    // Extraction skips whitespace of any length, so blank text gives an empty list and no word is
    // ever empty.
    Words words;
    std::istringstream stream { std::string(text) };
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// Replaces every run of words equal (case-insensitively) to `from` with the words of `to`.
Words replaceRuns(const Words &words, const Words &from, const Words &to)
{
    Words result;
    // The index moves inside the body: past the whole run on a match, by one word otherwise. An
    // empty `from` would match without moving it and loop forever, so callers must pass at least
    // one word.
    for (std::size_t i = 0; i < words.size();) {
        // The length test comes first, so that the comparison can't read past the last word.
        const bool match = i + from.size() <= words.size()
            && std::equal(from.begin(), from.end(), words.begin() + static_cast<std::ptrdiff_t>(i),
                [](const std::string &a, const std::string &b) { return asciiLower(a) == asciiLower(b); });
        if (match) {
            result.insert(result.end(), to.begin(), to.end());
            i += from.size();
        } else {
            result.push_back(words[i++]);
        }
    }
    return result;
}

Words applyTone(Words words, Tone tone)
{
    // Neutral meets neither condition, so its words come out unchanged.
    for (const Contraction &pair : contractions) {
        if (tone == Tone::Formal)
            words = replaceRuns(words, { pair.contracted }, split(pair.expanded));
        else if (tone == Tone::Casual && pair.casual)
            words = replaceRuns(words, split(pair.expanded), { pair.contracted });
    }
    return words;
}

// "i", "i'm", "i'll"... are written with a capital I anywhere; so is every sentence's start.
void capitalise(Words &words)
{
    for (std::string &word : words) {
        // The apostrophe is part of the test so that words such as "it" or "in" stay as they are.
        if (word == "i" || word.starts_with("i'"))
            word[0] = 'I';
    }
    // Needs at least one word; sentenceText returns early when the fillers were all there was.
    words.front()[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words.front()[0])));
}

std::string sentenceText(Words words, Tone tone, const std::vector<Words> &dictionary)
{
    std::erase_if(words, [](const std::string &word) { return fillers.contains(asciiLower(word)); });
    if (words.empty())
        return {};
    // Judged before the tone is applied, since a contraction can hide the opener: in Casual, "is
    // not this right" turns into "isn't this right", and "isn't" is not in the set. A lone "what"
    // ends with a full stop.
    const bool question = questionOpeners.contains(asciiLower(words.front())) && words.size() > 1;
    words = applyTone(std::move(words), tone);
    capitalise(words);
    // Replacing a term with itself changes only its spelling: "new york" becomes "New York".
    // Coming after capitalise, it also lets a term such as "pH" keep its small letter at the start
    // of a sentence.
    for (const Words &term : dictionary)
        words = replaceRuns(words, term, term);
    std::string text;
    for (const std::string &word : words)
        text += (text.empty() ? "" : " ") + word;
    return text + (question ? "?" : ".");
}

} // namespace

std::optional<Tone> toneFromName(std::string_view name)
{
    if (name == "casual")
        return Tone::Casual;
    if (name == "neutral")
        return Tone::Neutral;
    if (name == "formal")
        return Tone::Formal;
    return std::nullopt;
}

std::string cleanUp(const Transcript &transcript, Tone tone, const std::vector<std::string> &dictionary)
{
    std::vector<Words> terms;
    for (const std::string &term : dictionary) {
        // Blank terms are dropped because replaceRuns can't advance over an empty run.
        if (Words words = split(term); !words.empty())
            terms.push_back(std::move(words));
    }
    // Longer terms first, so that "New York City" wins over "New York".
    std::stable_sort(terms.begin(), terms.end(), [](const Words &a, const Words &b) { return a.size() > b.size(); });

    std::string text;
    for (const Words &sentence : transcript) {
        const std::string cleaned = sentenceText(sentence, tone, terms);
        // A sentence made of fillers alone comes back empty; skipping it avoids a doubled space.
        if (!cleaned.empty())
            text += (text.empty() ? "" : " ") + cleaned;
    }
    return text;
}

std::int64_t countWords(std::string_view text)
{
    return static_cast<std::int64_t>(split(text).size());
}

} // namespace parlora::service
