/*
 * Looks up language names in ICU and builds display texts from them. Both name functions go
 * through displayName() and differ in the locale the name is written in: English, or the language
 * itself. A code without a name yields none there, and the callers fall back on the code or on the
 * service's name.
 */
#include "ui/core/locale/LanguageNames.h"

#include <unicode/locid.h>

namespace parlora {

namespace {

// QLocale names "en" "American English" and turns unknown codes into "C"; ICU gives the plain
// language names of the locale data and echoes a code it does not know.
std::optional<icu::Locale> localeOf(const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(code.toStdString(), status);
    if (U_FAILURE(status) || locale.isBogus())
        return std::nullopt;
    return locale;
}

std::optional<QString> displayName(const QString &code, const std::optional<icu::Locale> &in)
{
    const auto language = localeOf(code);
    if (!language || !in)
        return std::nullopt;
    icu::UnicodeString name;
    language->getDisplayLanguage(*in, name);
    // Both string types hold UTF-16, so the buffer is copied as it is. The length is passed
    // because ICU's buffer need not end in a null.
    const QString text(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
    // ICU answers an unknown code with the code itself, so a name equal to the code counts as no
    // name.
    if (text.isEmpty() || text.compare(code, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return text;
}

} // namespace

QString englishLanguageName(const QString &code)
{
    return displayName(code, icu::Locale::getEnglish()).value_or(code);
}

std::optional<QString> ownLanguageName(const QString &code)
{
    // The same code serves as the language to name and as the locale to name it in.
    return displayName(code, localeOf(code));
}

QString languageLabel(const QString &code, const QString &serviceName)
{
    const auto own = ownLanguageName(code);
    if (!own || own->compare(serviceName, Qt::CaseInsensitive) == 0)
        return serviceName;
    return serviceName + QStringLiteral(" \u2014 ") + *own;
}

QString languageNote(const std::optional<QString> &language, bool translated)
{
    // An empty code is treated like a missing one; otherwise it would come back as an empty name.
    const std::optional<QString> name
        = language && !language->isEmpty() ? std::optional(englishLanguageName(*language)) : std::nullopt;
    if (translated)
        return name ? QStringLiteral("translated from ") + *name : QStringLiteral("translated");
    return name.value_or(QStringLiteral("language unknown"));
}

} // namespace parlora
