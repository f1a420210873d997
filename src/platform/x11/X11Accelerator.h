#pragma once

#include "base/Result.h"

#include <QString>

#include <cstdint>

namespace parlora::platform::x11 {

// An accelerator as the X server knows it: a modifier mask and a keysym.
struct KeyCombination {
    std::uint16_t modifiers = 0;
    std::uint32_t keysym = 0;

    bool operator==(const KeyCombination &) const = default;
};

// "CommandOrControl+Shift+Space" -> Control|Shift + space. Modifiers come first, one key last.
Result<KeyCombination, QString> parseAccelerator(const QString &accelerator);

} // namespace parlora::platform::x11
