/*
 * Pins down the texts shown for a language: its English name, its own name, the label joining the
 * two and the note about a translation. Each test runs a table of inputs through free functions,
 * with no state carried between cases.
 */
#include "ui/core/locale/LanguageNames.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace parlora;

namespace {

TEST(LanguageNamesTest, NamesComeFromTheLocaleDataAndUnknownCodesStandForThemselves)
{
    struct Case {
        QString code;
        QString english;
        std::optional<QString> own;
    };
    // An unknown code comes back unchanged as the English name but has no own name. The region is
    // dropped, so pt-BR gives plain Portuguese.
    const Case cases[] = {
        { "en", "English", "English" },
        { "de", "German", "Deutsch" },
        { "fr", "French", "français" },
        { "sw", "Swahili", "Kiswahili" },
        { "ja", "Japanese", "日本語" },
        { "pt-BR", "Portuguese", "português" },
        { "xx", "xx", std::nullopt },
        { "not a code", "not a code", std::nullopt },
        { "", "", std::nullopt },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(englishLanguageName(c.code), c.english) << c.code.toStdString();
        EXPECT_EQ(ownLanguageName(c.code), c.own) << c.code.toStdString();
    }
}

TEST(LanguageNamesTest, LabelAddsTheOwnNameOnlyWhenItSaysSomethingElse)
{
    // The comparison with the own name ignores case: code de with the name "deutsch" gains no
    // "Deutsch". The given name is kept even when the code has no own name.
    const std::tuple<QString, QString, QString> cases[] = {
        { "en", "English", "English" },
        { "de", "German", "German — Deutsch" },
        { "sw", "Swahili", "Swahili — Kiswahili" },
        { "ja", "Japanese", "Japanese — 日本語" },
        { "de", "deutsch", "deutsch" },
        { "xx", "Klingon", "Klingon" },
    };
    for (const auto &[code, serviceName, label] : cases)
        EXPECT_EQ(languageLabel(code, serviceName), label) << code.toStdString();
}

TEST(LanguageNamesTest, NoteNamesTheLanguageAndWhetherItWasTranslated)
{
    struct Case {
        std::optional<QString> language;
        bool translated;
        QString note;
    };
    // A missing language and an empty one give the same note when nothing was translated.
    const Case cases[] = {
        { "fr", true, "translated from French" },
        { std::nullopt, true, "translated" },
        { std::nullopt, false, "language unknown" },
        { "", false, "language unknown" },
        { "xx", false, "xx" },
        { "xx", true, "translated from xx" },
        { "en", false, "English" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(languageNote(c.language, c.translated), c.note) << c.language.value_or("none").toStdString();
}

} // namespace
