#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <compare>
#include <optional>

namespace parlora::updater {

// A semantic version: MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD].
struct SemVer {
    quint64 major = 0;
    quint64 minor = 0;
    quint64 patch = 0;
    QStringList preRelease; // dot-separated identifiers, empty for a release
    QStringList build;

    // Strict parse of the text as it stands (no leading "v" accepted here); none when malformed.
    static std::optional<SemVer> parse(QStringView text);
    // Drops every leading "v" first, as release documents and signed versions may carry one.
    static std::optional<SemVer> parseLenient(QStringView text);

    QString toString() const;

    // Precedence of semantic versioning, then the build part compared the same way, so that
    // 1.0.0+2 is newer than 1.0.0+1. Equal only when every part is.
    friend std::strong_ordering operator<=>(const SemVer &a, const SemVer &b);
    friend bool operator==(const SemVer &a, const SemVer &b) { return std::is_eq(a <=> b); }
};

} // namespace parlora::updater
