/*
 * Translates dictation actions into their words and back; the words are spelled only in the
 * switch, so both directions agree.
 */
#include "base/DictationAction.h"

#include <array>

namespace parlora {
namespace {

// An action left out here would still have a word, but that word would not be recognised.
constexpr std::array actions { DictationAction::Start, DictationAction::Stop, DictationAction::Toggle,
    DictationAction::Cancel };

} // namespace

QLatin1String dictationActionName(DictationAction action)
{
    switch (action) {
    case DictationAction::Start:
        return QLatin1String("start");
    case DictationAction::Stop:
        return QLatin1String("stop");
    case DictationAction::Toggle:
        return QLatin1String("toggle");
    case DictationAction::Cancel:
        return QLatin1String("cancel");
    }
    return {};
}

std::optional<DictationAction> dictationActionNamed(QStringView name)
{
    // The match is exact and case-sensitive: "stop" fails against "start" and then matches, while
    // "Stop" gives nullopt.
    for (const DictationAction action : actions) {
        if (name == dictationActionName(action))
            return action;
    }
    return std::nullopt;
}

} // namespace parlora
