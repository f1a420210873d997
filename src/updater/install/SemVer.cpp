/*
 * Reads, writes and orders semantic versions. Parsing cuts the text from its right end: first the
 * build part after "+", then the pre-release after "-", and what is left must be three numbers.
 * The ordering goes the other way, from the numbers through the pre-release to the build. It can
 * compare numeric pre-release identifiers by their length because parsing has refused leading
 * zeros in them.
 */
#include "src/updater/install/SemVer.h"

#include <algorithm>
#include <tuple>

namespace parlora::updater {
namespace {

bool isNumeric(QStringView identifier)
{
    // Only ASCII digits count; QChar::isDigit would also take the digits of other scripts.
    return !identifier.isEmpty()
        && std::all_of(identifier.begin(), identifier.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isIdentifier(QStringView identifier)
{
    return !identifier.isEmpty() && std::all_of(identifier.begin(), identifier.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-';
    });
}

std::optional<quint64> number(QStringView text)
{
    // No leading zeros, as semantic versioning asks.
    if (!isNumeric(text) || (text.size() > 1 && text.front() == u'0'))
        return std::nullopt;
    bool ok = false;
    const quint64 value = text.toULongLong(&ok);
    // A number beyond 64 bits is refused, not wrapped or capped.
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<QStringList> identifiers(QStringView text, bool numbersWithoutLeadingZero)
{
    QStringList parts;
    // Empty parts are kept by split and then refused, so "1.0.0-", "1.0.0-a..b" and "1.0.0+" all
    // fail.
    for (QStringView part : text.split(u'.')) {
        if (!isIdentifier(part))
            return std::nullopt;
        // number() also refuses values beyond 64 bits, so such a pre-release identifier fails as
        // one with a leading zero does. Build identifiers skip this test: "+007" is allowed.
        if (numbersWithoutLeadingZero && isNumeric(part) && !number(part))
            return std::nullopt;
        parts.append(part.toString());
    }
    return parts;
}

// Identifiers compared one by one: numbers as numbers and below any text, a longer list above
// its own prefix. An empty list (no pre-release) is above any non-empty one; the caller decides.
std::strong_ordering compareIdentifiers(const QStringList &a, const QStringList &b)
{
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        const bool aNumber = isNumeric(a[i]);
        const bool bNumber = isNumeric(b[i]);
        if (aNumber && bNumber) {
            // Equal-length digit strings compare as numbers; a longer one is bigger (no zeros lead).
            if (const auto bySize = a[i].size() <=> b[i].size(); std::is_neq(bySize))
                return bySize;
        } else if (aNumber != bNumber) {
            // "1.0.0-1" is thus below "1.0.0-alpha".
            return aNumber ? std::strong_ordering::less : std::strong_ordering::greater;
        }
        // Numbers of equal length come here too, where text order and number order agree. Text is
        // compared with case, so "RC" comes before "beta".
        if (const int byText = a[i].compare(b[i]); byText != 0)
            return byText < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    // All shared identifiers are equal here, so "alpha" is below "alpha.1".
    return a.size() <=> b.size();
}

} // namespace

std::optional<SemVer> SemVer::parse(QStringView text)
{
    SemVer version;
    // The build part must go first because it may hold a dash: in "1.2.3+build-7" a search for "-"
    // would otherwise find a pre-release.
    if (const qsizetype plus = text.indexOf(u'+'); plus >= 0) {
        auto build = identifiers(text.mid(plus + 1), false);
        if (!build)
            return std::nullopt;
        version.build = std::move(*build);
        text = text.left(plus);
    }
    // The first dash is the separator and later ones belong to the identifiers: "1.0.0-rc-1" has
    // the pre-release "rc-1".
    if (const qsizetype dash = text.indexOf(u'-'); dash >= 0) {
        auto preRelease = identifiers(text.mid(dash + 1), true);
        if (!preRelease)
            return std::nullopt;
        version.preRelease = std::move(*preRelease);
        text = text.left(dash);
    }
    const QList<QStringView> core = text.split(u'.');
    if (core.size() != 3)
        return std::nullopt;
    const auto major = number(core[0]);
    const auto minor = number(core[1]);
    const auto patch = number(core[2]);
    if (!major || !minor || !patch)
        return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

std::optional<SemVer> SemVer::parseLenient(QStringView text)
{
    // Any number of leading "v" is dropped, but not a capital "V" or a space.
    while (text.startsWith(u'v'))
        text = text.mid(1);
    return parse(text);
}

QString SemVer::toString() const
{
    QString text = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
    if (!preRelease.isEmpty())
        text += QLatin1Char('-') + preRelease.join(QLatin1Char('.'));
    if (!build.isEmpty())
        text += QLatin1Char('+') + build.join(QLatin1Char('.'));
    return text;
}

std::strong_ordering operator<=>(const SemVer &a, const SemVer &b)
{
    if (const auto core = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch);
        std::is_neq(core))
        return core;
    // A release is above its own pre-releases, 1.0.0 above 1.0.0-rc.1. This can't be left to
    // compareIdentifiers, whose final size comparison would put the empty list lowest.
    if (a.preRelease.isEmpty() != b.preRelease.isEmpty())
        return a.preRelease.isEmpty() ? std::strong_ordering::greater : std::strong_ordering::less;
    if (const auto pre = compareIdentifiers(a.preRelease, b.preRelease); std::is_neq(pre))
        return pre;
    // The build decides last, so 1.0.0 is below 1.0.0+1 in this order, although semantic
    // versioning gives builds no precedence.
    return compareIdentifiers(a.build, b.build);
}

} // namespace parlora::updater
