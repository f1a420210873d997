/*
 * Turns a shortcut written as text into the modifier mask and keysym that an X key grab is built
 * from. The text is split at the plus signs: the tokens before the last are looked up as
 * modifiers, the last one as the key. Both lookups return 0 for a name they don't know, which the
 * parser turns into an error quoting that token. Names are matched case-sensitively, apart from
 * single letters.
 */
#include "src/platform/x11/X11Accelerator.h"

#include <QHash>
#include <QStringList>

#include <xcb/xproto.h>

namespace parlora::platform::x11 {
namespace {

// X keysym values (X11/keysymdef.h).
constexpr std::uint32_t keysymSpace = 0x0020;
constexpr std::uint32_t keysymEscape = 0xff1b;
constexpr std::uint32_t keysymF1 = 0xffbe;
constexpr std::uint32_t keysymLowerA = 0x0061;
constexpr std::uint32_t keysymZero = 0x0030;

std::uint16_t modifierMask(const QString &token)
{
    static const QHash<QString, std::uint16_t> masks {
        { "CommandOrControl", XCB_MOD_MASK_CONTROL },
        { "CmdOrCtrl", XCB_MOD_MASK_CONTROL },
        { "Control", XCB_MOD_MASK_CONTROL },
        { "Ctrl", XCB_MOD_MASK_CONTROL },
        { "Alt", XCB_MOD_MASK_1 },
        { "Option", XCB_MOD_MASK_1 },
        { "Shift", XCB_MOD_MASK_SHIFT },
        { "Super", XCB_MOD_MASK_4 },
        { "Meta", XCB_MOD_MASK_4 },
    };
    return masks.value(token, 0);
}

std::uint32_t keysym(const QString &token)
{
    if (token == QLatin1String("Space"))
        return keysymSpace;
    if (token == QLatin1String("Escape") || token == QLatin1String("Esc"))
        return keysymEscape;
    // Either case gives the lowercase keysym, as Shift belongs in the mask: "V" is 0x61 + 21 =
    // 0x76.
    if (token.size() == 1 && token.at(0).isLetter() && token.at(0).unicode() < 128)
        return keysymLowerA + (token.at(0).toLower().unicode() - u'a');
    if (token.size() == 1 && token.at(0).isDigit())
        return keysymZero + (token.at(0).unicode() - u'0');
    // A lone "F" was already taken as a letter above. F12 gives 0xffbe + 11 = 0xffc9; F0 and F25
    // fall through to 0.
    if (token.startsWith(u'F')) {
        bool number = false;
        const int n = token.mid(1).toInt(&number);
        if (number && n >= 1 && n <= 24)
            return keysymF1 + std::uint32_t(n - 1);
    }
    return 0;
}

} // namespace

Result<KeyCombination, QString> parseAccelerator(const QString &accelerator)
{
    // Empty parts are kept, so there is always a last token: "Ctrl+" ends in an empty one and
    // fails as an unknown key.
    const QStringList tokens = accelerator.split(u'+');
    KeyCombination combination;
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        const std::uint16_t mask = modifierMask(tokens[i]);
        if (mask == 0)
            return err("Unknown modifier \"" + tokens[i] + "\" in " + accelerator);
        combination.modifiers |= mask;
    }
    combination.keysym = keysym(tokens.last());
    if (combination.keysym == 0)
        return err("Unknown key \"" + tokens.last() + "\" in " + accelerator);
    return combination;
}

} // namespace parlora::platform::x11
