#include "src/updater/install/DuplicateMembers.h"

#include <QList>
#include <QSet>

#include <algorithm>

namespace parlora::updater {
namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the string whose opening quote is at `at`, leaving `at` past its closing quote. Lone
// surrogates stay as they are, so that two names compare as their escapes spell them.
QString readString(QByteArrayView json, qsizetype &at)
{
    QString text;
    qsizetype runStart = ++at;
    const auto flushRun = [&] { text += QString::fromUtf8(json.sliced(runStart, at - runStart)); };
    while (at < json.size()) {
        const char c = json[at];
        if (c == '"') {
            flushRun();
            ++at;
            return text;
        }
        if (c != '\\') {
            ++at;
            continue;
        }
        flushRun();
        if (at + 1 >= json.size())
            break;
        const char escaped = json[at + 1];
        at += 2;
        switch (escaped) {
        case 'b':
            text += u'\b';
            break;
        case 'f':
            text += u'\f';
            break;
        case 'n':
            text += u'\n';
            break;
        case 'r':
            text += u'\r';
            break;
        case 't':
            text += u'\t';
            break;
        case 'u': {
            char16_t unit = 0;
            for (int i = 0; i < 4 && at < json.size(); ++i, ++at)
                unit = char16_t(unit * 16 + std::max(hexValue(json[at]), 0));
            text += QChar(unit);
            break;
        }
        default:
            text += QLatin1Char(escaped); // \" \\ \/
        }
        runStart = at;
    }
    at = json.size();
    return text;
}

// One open object or array; an object knows its names so far and whether a name comes next.
struct Frame {
    bool object = false;
    bool nameNext = false;
    QSet<QString> names;
};

} // namespace

std::optional<QString> firstDuplicateMember(QByteArrayView json)
{
    QList<Frame> open; // a list, not recursion: nesting depth is the sender's choice
    qsizetype at = 0;
    while (at < json.size()) {
        const char c = json[at];
        if (c == '"') {
            QString text = readString(json, at);
            if (open.isEmpty() || !open.last().nameNext)
                continue;
            Frame &object = open.last();
            object.nameNext = false;
            if (object.names.contains(text))
                return text;
            object.names.insert(std::move(text));
            continue;
        }
        if (c == '{' || c == '[')
            open.append(Frame { c == '{', c == '{', {} });
        else if ((c == '}' || c == ']') && !open.isEmpty())
            open.removeLast();
        else if (c == ',' && !open.isEmpty() && open.last().object)
            open.last().nameNext = true;
        ++at;
    }
    return std::nullopt;
}

} // namespace parlora::updater
