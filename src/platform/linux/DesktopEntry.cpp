#include "src/platform/linux/DesktopEntry.h"

#include <QStringList>

#include <algorithm>

namespace parlora::platform {
namespace {

// Characters that force an Exec argument into double quotes.
constexpr QStringView reservedCharacters = u" \t\n\"'\\><~|&;$*?#`()";
// Characters that keep a special meaning inside the quotes and take a backslash there.
constexpr QStringView escapedInQuotes = u"\"`$\\";

// The escaping every value of type string gets, applied on top of the Exec quoting.
QString stringValue(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            escaped += u"\\\\";
            break;
        case '\n':
            escaped += u"\\n";
            break;
        case '\t':
            escaped += u"\\t";
            break;
        case '\r':
            escaped += u"\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

QString execArgument(const QString &argument)
{
    // A literal percent sign would otherwise start a field code, quoted or not.
    QString text = argument;
    text.replace('%', "%%");

    const bool needsQuotes = text.isEmpty()
        || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return reservedCharacters.contains(c); });
    if (!needsQuotes)
        return text;

    QString quoted = "\"";
    for (const QChar c : text) {
        if (escapedInQuotes.contains(c))
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

QByteArray autostartEntry(const QString &name, const QString &programPath)
{
    const QStringList lines = {
        "[Desktop Entry]",
        "Type=Application",
        "Name=" + stringValue(name),
        "Exec=" + stringValue(execArgument(programPath)),
    };
    return (lines.join('\n') + '\n').toUtf8();
}

} // namespace parlora::platform
