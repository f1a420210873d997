/*
 * Checks how stored preferences become the options sent with a dictation, given the service's
 * language catalog or none. A table of cases covers the language alone; the other tests write raw
 * settings to a temporary file and resolve all options through Preferences.
 */
#include "ui/core/settings/DictationOptions.h"

#include "tests/support/QtPrinters.h"
#include "ui/core/settings/Preferences.h"
#include "ui/core/settings/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace parlora;

namespace {

LanguageCatalog catalog(bool autoDetect, bool translation)
{
    return { { { "en", "English" }, { "de", "German" } }, autoDetect, translation };
}

struct LanguageCase {
    const char *stored;
    std::optional<LanguageCatalog> catalog;
    const char *expected;
};

class ResolveLanguage : public ::testing::TestWithParam<LanguageCase>
{
};

TEST_P(ResolveLanguage, YieldsTheCodeToSend)
{
    EXPECT_EQ(resolveLanguage(GetParam().stored, GetParam().catalog), GetParam().expected);
}

// A code the catalog lacks, such as "xx", becomes "auto" if the service detects languages and "en"
// if not; a stored "auto" also falls back to "en" without detection. With no catalog there is
// nothing to check against, so the stored code passes unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, ResolveLanguage,
    ::testing::Values(LanguageCase { "auto", catalog(true, false), "auto" },
        LanguageCase { "auto", catalog(false, false), "en" }, LanguageCase { "de", catalog(false, false), "de" },
        LanguageCase { "xx", catalog(true, false), "auto" }, LanguageCase { "xx", catalog(false, false), "en" },
        LanguageCase { "auto", std::nullopt, "auto" }, LanguageCase { "xx", std::nullopt, "xx" }));

class ResolveOptions : public ::testing::Test
{
protected:
    // Declared before the store, whose path lies inside it.
    QTemporaryDir dir;
    SettingsStore store { dir.path() + "/settings.json" };
};

TEST_F(ResolveOptions, NothingStoredGivesTheDefaults)
{
    const DictationOptions options = resolveOptions(Preferences(store), catalog(false, true));
    EXPECT_EQ(options.tone, "neutral");
    EXPECT_EQ(options.language, "en");
    EXPECT_FALSE(options.translate);
}

TEST_F(ResolveOptions, StoredChoicesAreCheckedAgainstTheCatalog)
{
    store.set("parlora.tone", "formal");
    store.set("parlora.language", "de");
    store.set("parlora.translate", "true");
    DictationOptions options = resolveOptions(Preferences(store), catalog(true, true));
    EXPECT_EQ(options.tone, "formal");
    EXPECT_EQ(options.language, "de");
    EXPECT_TRUE(options.translate);

    // A stored "true" is not enough: translation also needs a catalog that offers it.
    EXPECT_FALSE(resolveOptions(Preferences(store), catalog(true, false)).translate);
    EXPECT_FALSE(resolveOptions(Preferences(store), std::nullopt).translate);

    store.set("parlora.tone", "Formal");
    // Only "true" was seen to switch translation on; "yes" leaves it off even though the catalog
    // offers it.
    store.set("parlora.translate", "yes");
    options = resolveOptions(Preferences(store), catalog(true, true));
    EXPECT_EQ(options.tone, "neutral") << "tones are matched exactly";
    EXPECT_FALSE(options.translate);
}

} // namespace
