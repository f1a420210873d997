/*
 * Checks reading, writing and ordering of semantic versions. Strict parsing must write back
 * exactly what it read and refuse near misses, while lenient parsing also accepts leading v's. The
 * ordering includes build metadata, which the Semantic Versioning standard leaves out of
 * precedence, so versions that differ only in their build are not equal here.
 */
#include "src/updater/install/SemVer.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace parlora::updater;

namespace {

SemVer version(const char *text)
{
    const auto parsed = SemVer::parse(QString::fromLatin1(text));
    EXPECT_TRUE(parsed) << text;
    // A malformed text is recorded as a failure and replaced by a default version, so the test
    // goes on instead of reading an empty result.
    return parsed.value_or(SemVer {});
}

TEST(SemVer, ReadsWellFormedVersionsAndWritesThemBack)
{
    for (const char *text : { "0.0.0", "1.2.3", "10.20.30", "1.0.0-alpha.1", "1.0.0-0.3.7", "1.0.0-x-y.7z.92",
             "1.0.0+20130313144700", "1.0.0-beta+exp.sha.5114f85", "1.0.0+001", "18446744073709551615.0.0" })
        EXPECT_EQ(version(text).toString(), QString::fromLatin1(text));
}

TEST(SemVer, RefusesMalformedVersions)
{
    // Numbers go up to 2^64 - 1; the last entry is one more and must be refused, not wrapped.
    // Leading zeros are refused in a numeric pre-release part ("-01"), though the test above
    // accepts them in a build ("+001").
    for (const char *text :
        { "", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.03", "v1.2.3", " 1.2.3", "1.2.3 ", "1.2.3-", "1.2.3-01",
            "1.2.3-a..b", "1.2.3+", "1.2.3+a_b", "1.2.3-é", "-1.2.3", "1.2.x", "18446744073709551616.0.0" })
        EXPECT_FALSE(SemVer::parse(QString::fromUtf8(text))) << text;
}

TEST(SemVer, LenientReadingDropsEveryLeadingV)
{
    EXPECT_EQ(SemVer::parseLenient(u"v0.3.0"), version("0.3.0"));
    EXPECT_EQ(SemVer::parseLenient(u"vv0.3.0"), version("0.3.0"));
    // Only a lower-case v is dropped, and only from the front.
    EXPECT_FALSE(SemVer::parseLenient(u"V0.3.0"));
    EXPECT_FALSE(SemVer::parseLenient(u"0.3.0v"));
}

TEST(SemVer, OrdersByPrecedenceThenBuild)
{
    // Each is lower than the next.
    const char *ascending[]
        = { "0.9.9", "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11",
              "1.0.0-rc.1", "1.0.0", "1.0.0+1", "1.0.0+2", "1.0.0+10", "1.0.0+a", "1.0.1", "1.1.0", "1.10.0", "2.0.0" };
    // Comparing neighbours in both directions covers beta.2 before beta.11 (by number, not by
    // text), alpha.1 before alpha.beta (numbers before words) and no build before +1, +2, +10 and
    // +a.
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_LT(version(ascending[i]), version(ascending[i + 1])) << ascending[i] << " < " << ascending[i + 1];
        EXPECT_GT(version(ascending[i + 1]), version(ascending[i])) << ascending[i + 1] << " > " << ascending[i];
    }
    EXPECT_EQ(version("1.0.0-rc.1+b.2"), version("1.0.0-rc.1+b.2"));
    EXPECT_NE(version("1.0.0+1"), version("1.0.0"));
}

} // namespace
