#pragma once

#include <QLatin1String>
#include <QStringView>

#include <optional>

namespace parlora {

// What `parlora --dictation <action>` asks of the pill's dictation, for keys that the desktop
// binds itself (on Wayland the compositor owns the global shortcuts).
enum class DictationAction { Start, Stop, Toggle, Cancel };

// The word for the action on the command line and in the launch message.
QLatin1String dictationActionName(DictationAction action);
std::optional<DictationAction> dictationActionNamed(QStringView name);

} // namespace parlora
