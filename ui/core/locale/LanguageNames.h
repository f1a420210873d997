#pragma once

#include <QString>

#include <optional>

namespace parlora {

// The code's name in English from the locale data ("de" -> "German"), or the code itself when the
// data has no name for it.
QString englishLanguageName(const QString &code);

// The code's name in its own language ("de" -> "Deutsch"); none when the data has no name for it.
std::optional<QString> ownLanguageName(const QString &code);

// A language list's option text: the service's name, followed by the own name when that says
// something else ("German — Deutsch", but "English").
QString languageLabel(const QString &code, const QString &serviceName);

// What a result says of its language: "French", "translated from French", "translated" or
// "language unknown".
QString languageNote(const std::optional<QString> &language, bool translated);

} // namespace parlora
