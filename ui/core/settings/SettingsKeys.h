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

// The machine's, kept across sign-outs: the desktop's consent to our keyboard, the microphone
// and the sound cues.
inline constexpr QLatin1StringView keyboardGrant { "parlora.keyboardGrant" };
inline constexpr QLatin1StringView microphone { "parlora.microphone" };
inline constexpr QLatin1StringView playSounds { "parlora.playSounds" };

// The account's keys: renamed from their older names at start, cleared with the account.
inline constexpr std::array all { token, tone, autoCopy, language, translate, shortcut };

} // namespace parlora::settings_keys
