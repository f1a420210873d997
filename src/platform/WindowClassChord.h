#pragma once

#include "src/platform/PasteKeys.h"

#include <QStringView>

namespace parlora::platform {

// The paste chord of an app by its window class (X11 WM_CLASS, or a Wayland app id).
PasteChord pasteChordForWindowClass(QStringView windowClass);

} // namespace parlora::platform
