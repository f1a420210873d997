/*
 * Maps a paste chord to key codes with the modifiers first, so that they are already held when the
 * last key goes down.
 */
#include "src/platform/linux/EvdevChord.h"

namespace parlora::platform::linux_input {
namespace {

constexpr int leftCtrl = 29;
constexpr int leftShift = 42;
constexpr int keyV = 47;
constexpr int insert = 110;

} // namespace

std::vector<int> evdevChord(PasteChord chord)
{
    switch (chord) {
    case PasteChord::CtrlShiftV:
        return { leftCtrl, leftShift, keyV };
    case PasteChord::ShiftInsert:
        return { leftShift, insert };
    // Leaves the switch for the final return, which also answers a value outside the enumerators.
    case PasteChord::CtrlV:
        break;
    }
    return { leftCtrl, keyV };
}

} // namespace parlora::platform::linux_input
