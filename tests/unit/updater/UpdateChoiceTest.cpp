/*
 * Checks what chooseUpdate makes of a parsed release document, the running program and the
 * settings: an update record, no update, or an error. One helper parses JSON text into a document
 * and another unwraps the choice into an optional record; the test of the error text calls
 * chooseUpdate itself. The fixed running program anchors the expectations: its version decides
 * what counts as newer, and its other fields decide which platform keys are tried.
 */
#include "src/updater/install/UpdateChoice.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace parlora::updater;

namespace {

const RunningProgram program { *SemVer::parse(u"0.2.0"), "linux", "x86_64", "app", "/opt/Parlora" };

ReleaseDocument release(const QByteArray &body)
{
    // A body that doesn't parse fails the test but still yields an empty document, so the helper
    // can return a value.
    auto parsed = parseReleaseDocument(body);
    EXPECT_TRUE(parsed) << body.toStdString();
    return parsed ? std::move(parsed).value() : ReleaseDocument {};
}

ReleaseDocument topLevel(const char *version)
{
    return release(R"({"version":")" + QByteArray(version)
        + R"(","notes":"New","pub_date":"2024-05-01T12:30:00Z","url":"https://example.org/top.tar.gz","signature":"dG9w"})");
}

std::optional<UpdateRecord> chosen(const ReleaseDocument &document, UpdateChoiceSettings settings = {})
{
    auto choice = chooseUpdate(document, program, settings);
    // A failed choice is returned as nullopt too, so only this check tells an error from "no
    // update".
    EXPECT_TRUE(choice) << choice.error().toStdString();
    return choice ? choice.value() : std::nullopt;
}

TEST(UpdateChoice, NewerReleaseBecomesTheRecord)
{
    const ReleaseDocument document = topLevel("v0.3.0");
    const auto record = chosen(document, { .allowDowngrades = false, .requireSignedVersion = true });
    ASSERT_TRUE(record);
    // The document says v0.3.0; the record's version has lost the leading v.
    EXPECT_EQ(record->version, u"0.3.0");
    EXPECT_EQ(record->currentVersion, program.version);
    EXPECT_EQ(record->notes, u"New");
    EXPECT_EQ(record->pubDate, document.pubDate);
    EXPECT_EQ(record->downloadUrl, QUrl(QStringLiteral("https://example.org/top.tar.gz")));
    EXPECT_EQ(record->signature, u"dG9w");
    EXPECT_EQ(record->platformKey, QString());
    EXPECT_EQ(record->releaseDocument, document.body);
    EXPECT_TRUE(record->requireSignedVersion);
    EXPECT_EQ(record->bundlePath, program.bundlePath);
}

TEST(UpdateChoice, OnlyAHigherVersionIsAnUpdateUnlessDowngradesAreAllowed)
{
    struct Case {
        const char *version;
        bool allowDowngrades;
        bool update;
    };
    // Build metadata counts here: 0.2.0+1 is an update over 0.2.0, while the pre-release
    // 0.2.0-rc.1 ranks below it. Allowing downgrades admits lower versions, but the running
    // version itself is still no update.
    for (const Case &c : { Case { "0.2.1", false, true }, Case { "0.2.0+1", false, true },
             Case { "0.2.0", false, false }, Case { "0.2.0-rc.1", false, false }, Case { "0.1.9", false, false },
             Case { "0.1.9", true, true }, Case { "0.2.0-rc.1", true, true }, Case { "0.2.0", true, false } }) {
        EXPECT_EQ(chosen(topLevel(c.version), { .allowDowngrades = c.allowDowngrades }).has_value(), c.update)
            << c.version << (c.allowDowngrades ? " with downgrades" : "");
    }
}

TEST(UpdateChoice, PlatformEntryIsPickedByTheProgramsKeysInOrder)
{
    // The plain key is written first and yet the longer key must win, so the program's order
    // decides and not the document's.
    const QByteArray both = R"({"version":"0.3.0","url":"https://example.org/top","signature":"dG9w","platforms":{
        "linux-x86_64":{"url":"https://example.org/plain","signature":"cGxhaW4="},
        "linux-x86_64-app":{"url":"https://example.org/app","signature":"YXBw"}}})";
    auto record = chosen(release(both));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->platformKey, u"linux-x86_64-app");
    EXPECT_EQ(record->downloadUrl, QUrl(QStringLiteral("https://example.org/app")));
    EXPECT_EQ(record->signature, u"YXBw");

    // With just the plain key left, its entry is the fallback, and it still goes before the
    // top-level url.
    record = chosen(release(R"({"version":"0.3.0","url":"https://example.org/top","platforms":{
        "linux-x86_64":{"url":"https://example.org/plain","signature":"cGxhaW4="}}})"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->platformKey, u"linux-x86_64");
    EXPECT_EQ(record->downloadUrl, QUrl(QStringLiteral("https://example.org/plain")));
    EXPECT_EQ(record->signature, u"cGxhaW4=");
}

TEST(UpdateChoice, NoEntryForThisPlatformFailsOnlyWhenThereIsAnUpdate)
{
    const QByteArray otherArchitecture = R"({"version":"%1","platforms":{
        "linux-aarch64-app":{"url":"https://example.org/arm","signature":"YXJt"},
        "darwin-x86_64":{"url":"https://example.org/mac","signature":"bWFj"}}})";
    const auto choice
        = chooseUpdate(release(QString::fromLatin1(otherArchitecture).arg("0.3.0").toUtf8()), program, {});
    ASSERT_FALSE(choice);
    EXPECT_EQ(choice.error(),
        u"None of the fallback platforms `[\"linux-x86_64-app\", \"linux-x86_64\"]` were found in the response "
        u"`platforms` object");
    // Version 0.2.0 is already running, so the missing platform entry must not matter; chosen()
    // would report an error as a failure.
    EXPECT_FALSE(chosen(release(QString::fromLatin1(otherArchitecture).arg("0.2.0").toUtf8())));
}

} // namespace
