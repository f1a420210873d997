#include "base/DictationAction.h"

#include <array>

namespace parlora {
namespace {

constexpr std::array actions { DictationAction::start, DictationAction::stop, DictationAction::toggle,
    DictationAction::cancel };

} // namespace

QLatin1String dictationActionName(DictationAction action)
{
    switch (action) {
    case DictationAction::start:
        return QLatin1String("start");
    case DictationAction::stop:
        return QLatin1String("stop");
    case DictationAction::toggle:
        return QLatin1String("toggle");
    case DictationAction::cancel:
        return QLatin1String("cancel");
    }
    return {};
}

std::optional<DictationAction> dictationActionNamed(QStringView name)
{
    for (const DictationAction action : actions) {
        if (name == dictationActionName(action))
            return action;
    }
    return std::nullopt;
}

} // namespace parlora
