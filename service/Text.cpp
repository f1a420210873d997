/*
 * Builds a new string from each view, lowercased or stripped at both ends.
 */
#include "service/Text.h"

#include <algorithm>
#include <cctype>

namespace parlora::service {

std::string asciiLower(std::string_view text)
{
    std::string result(text);
    // std::tolower needs an unsigned char value, so a byte above 0x7f must not reach it as a
    // negative char.
    std::transform(result.begin(), result.end(), result.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::string trimmed(std::string_view text)
{
    constexpr std::string_view space = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(space);
    // Empty or all-blank text has no first character to keep and gives an empty string.
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

} // namespace parlora::service
