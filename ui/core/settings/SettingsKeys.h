#pragma once

#include <QLatin1StringView>

#include <array>

namespace parlora::settings_keys {

inline constexpr QLatin1StringView token { "parlora.token" };
inline constexpr QLatin1StringView tone { "parlora.tone" };
inline constexpr QLatin1StringView autoCopy { "parlora.autoCopy" };
inline constexpr QLatin1StringView language { "parlora.language" };
inline constexpr QLatin1StringView translate { "parlora.translate" };
inline constexpr QLatin1StringView shortcut { "parlora.shortcut" };

inline constexpr std::array all { token, tone, autoCopy, language, translate, shortcut };

} // namespace parlora::settings_keys
