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

// The desktop's consent to our keyboard, kept across sign-outs: it belongs to the machine.
inline constexpr QLatin1StringView keyboardGrant { "parlora.keyboardGrant" };

// The account's keys: renamed from their older names at start, cleared with the account.
inline constexpr std::array all { token, tone, autoCopy, language, translate, shortcut };

} // namespace parlora::settings_keys
