/*
 * Translates an accelerator such as "Ctrl+Alt+D" into a portal trigger, here "CTRL+ALT+d".
 * Everything before the last plus sign must be a known modifier and the last token a known key;
 * one unknown token voids the whole accelerator.
 */
#include "src/platform/portal/ShortcutTrigger.h"

#include <QHash>
#include <QStringList>

namespace parlora::platform::portal {
namespace {

std::optional<QString> modifierName(const QString &token)
{
    static const QHash<QString, QString> names {
        { "CommandOrControl", "CTRL" },
        { "CmdOrCtrl", "CTRL" },
        { "Control", "CTRL" },
        { "Ctrl", "CTRL" },
        { "Alt", "ALT" },
        { "Option", "ALT" },
        { "Shift", "SHIFT" },
        { "Super", "LOGO" },
        { "Meta", "LOGO" },
    };
    const auto it = names.constFind(token);
    return it == names.constEnd() ? std::nullopt : std::optional(*it);
}

std::optional<QString> keyName(const QString &token)
{
    if (token == QLatin1String("Space"))
        return QStringLiteral("space");
    if (token == QLatin1String("Escape") || token == QLatin1String("Esc"))
        return QStringLiteral("Escape");
    // Only ASCII letters and digits pass. A lone "F" is caught here as the letter, so the function
    // keys below have at least two characters: F5 passes, F25 does not.
    if (token.size() == 1 && token.at(0).unicode() < 128 && (token.at(0).isLetter() || token.at(0).isDigit()))
        return token.toLower();
    if (token.startsWith(u'F')) {
        bool number = false;
        const int n = token.mid(1).toInt(&number);
        if (number && n >= 1 && n <= 24)
            return token;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> triggerOf(const QString &accelerator)
{
    const QStringList tokens = accelerator.split(u'+');
    QStringList parts;
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        const std::optional<QString> modifier = modifierName(tokens[i]);
        if (!modifier)
            return std::nullopt;
        parts.append(*modifier);
    }
    // split() gives at least one token, so last() is valid even for an empty accelerator; the
    // empty token then names no key.
    const std::optional<QString> key = keyName(tokens.last());
    if (!key)
        return std::nullopt;
    parts.append(*key);
    return parts.join(u'+');
}

} // namespace parlora::platform::portal
