#pragma once

#include "base/PasteChord.h"

#include <QStringView>

#include <initializer_list>

namespace parlora::platform {

// The paste chord of an app by the names its window carries (X11 WM_CLASS instance and class, or
// a Wayland app id), told apart without regard to case; the first name that is known decides.
PasteChord pasteChordForWindowClass(std::initializer_list<QStringView> names);

} // namespace parlora::platform
