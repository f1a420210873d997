/*
 * Checks the parser that turns an updater response into a release document or into an error with a
 * kind and an exact text. Successful readings are compared member by member, for a response with
 * one top-level package and for one with an entry per platform. The failure table separates bytes
 * that are not JSON from JSON that is not a release, and the last tests cover duplicate names and
 * publication times. Most bodies are built from shared package members, so that one deliberate
 * flaw is what the parser has to report.
 */
#include "src/updater/install/ReleaseDocument.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace parlora::updater;
using Kind = ReleaseParseError::Kind;

namespace {

// Has neither braces nor a trailing comma, so it goes last in a body and the text before it must
// end in a comma.
const QByteArray packageMembers = R"("url":"https://example.org/p.tar.gz","signature":"c2ln")";

QByteArray release(const QByteArray &members)
{
    return "{" + members + "}";
}

TEST(ReleaseDocument, ReadsEveryMember)
{
    // The leading "v" is dropped from the version, and the unknown member "extra" is ignored
    // whatever its shape. 12:30:00.25 at +02:00 is 10:30:00.250 in UTC. The body itself must come
    // back byte for byte.
    const QByteArray body = R"({"version":"v1.2.3-rc.1","notes":"Fixes","pub_date":"2024-05-01T12:30:00.25+02:00",
        "url":"https://example.org/p.tar.gz","signature":"c2ln","extra":[1,{"x":null}]})";
    const auto parsed = parseReleaseDocument(body);
    // GoogleTest evaluates the streamed text only when the assertion fails, which is just when
    // there is an error to read.
    ASSERT_TRUE(parsed) << parsed.error().text.toStdString();
    const ReleaseDocument &document = parsed.value();
    EXPECT_EQ(document.version.toString(), u"1.2.3-rc.1");
    EXPECT_EQ(document.notes, u"Fixes");
    EXPECT_EQ(document.pubDate->toUTC(), QDateTime(QDate(2024, 5, 1), QTime(10, 30, 0, 250), Qt::UTC));
    EXPECT_EQ(document.url, QUrl(QStringLiteral("https://example.org/p.tar.gz")));
    EXPECT_EQ(document.signature, u"c2ln");
    // An absent platforms member leaves the optional empty, which is not the same as an empty map.
    EXPECT_FALSE(document.platforms);
    EXPECT_EQ(document.body, body);
}

TEST(ReleaseDocument, ReadsPlatformEntriesWithoutTopLevelPackage)
{
    // With platforms given, the top-level url and signature may be missing. Here "name" stands in
    // for "version", a null "notes" reads as absent, and the unknown "size" within an entry is
    // ignored.
    const auto parsed = parseReleaseDocument(R"({"name":"0.3.0","notes":null,"platforms":{
        "linux-x86_64":{"url":"https://example.org/l.tar.gz","signature":"bA==","size":12},
        "darwin-aarch64":{"url":"https://example.org/d.tar.gz","signature":"ZA=="}}})");
    ASSERT_TRUE(parsed) << parsed.error().text.toStdString();
    EXPECT_EQ(parsed.value().version.toString(), u"0.3.0");
    EXPECT_FALSE(parsed.value().notes);
    ASSERT_TRUE(parsed.value().platforms);
    // The keys come back sorted, not in the order of the document, where linux stands first.
    EXPECT_EQ(parsed.value().platforms->keys(), QStringList({ "darwin-aarch64", "linux-x86_64" }));
    EXPECT_EQ(
        parsed.value().platforms->value("linux-x86_64").url, QUrl(QStringLiteral("https://example.org/l.tar.gz")));
    EXPECT_EQ(parsed.value().platforms->value("linux-x86_64").signature, u"bA==");
}

// A null is judged by the member: for `version` it is a wrong type, while for `url` and
// `signature` it counts as not set. When both of those are unset, `url` is the one reported.
TEST(ReleaseDocument, RefusesWhatIsNotARelease)
{
    struct Case {
        QByteArray body;
        Kind kind;
        QString text; // the whole text, or its start when it ends in "…"
    };
    const Case cases[] = {
        { "", Kind::NotJson, "the response is not JSON: …" },
        { "<html>", Kind::NotJson, "the response is not JSON: …" },
        { "{} {}", Kind::NotJson, "the response is not JSON: …" },
        { "1, 2", Kind::NotJson, "the response is not JSON: …" },
        { "\xEF\xBB\xBF{}", Kind::NotJson, "the response is not JSON: …" },
        { R"({"version":"1.0.0","notes":")"
          "\xFF"
          R"("})",
            Kind::NotJson, "the response is not JSON: …" },
        { "[]", Kind::NotRelease, "invalid type: expected a release object" },
        { R"("1.0.0")", Kind::NotRelease, "invalid type: expected a release object" },
        { release(packageMembers), Kind::NotRelease, "missing field `version`" },
        { release(R"("version":"1.0.0","name":"1.0.0",)" + packageMembers), Kind::NotRelease,
            "both `version` and `name` were given; `name` stands only in place of `version`" },
        { release(R"("version":1,)" + packageMembers), Kind::NotRelease,
            "invalid type for `version`: expected a string" },
        { release(R"("version":null,)" + packageMembers), Kind::NotRelease,
            "invalid type for `version`: expected a string" },
        { release(R"("version":"1.0",)" + packageMembers), Kind::NotRelease,
            "invalid value for `version`: `1.0` is not a semantic version" },
        { release(R"("name":"x1.0.0",)" + packageMembers), Kind::NotRelease,
            "invalid value for `name`: `x1.0.0` is not a semantic version" },
        { release(R"("version":"1.0.0","signature":"c2ln")"), Kind::NotRelease,
            "the `url` field was not set on the updater response" },
        { release(R"("version":"1.0.0","url":"https://example.org/p")"), Kind::NotRelease,
            "the `signature` field was not set on the updater response" },
        { release(R"("version":"1.0.0","url":null,"signature":null)"), Kind::NotRelease,
            "the `url` field was not set on the updater response" },
        { release(R"("version":"1.0.0","url":"p.tar.gz","signature":"c2ln")"), Kind::NotRelease,
            "invalid value for `url`: not an absolute URL" },
        { release(R"("version":"1.0.0","url":"https://example.org/p","signature":5)"), Kind::NotRelease,
            "invalid type for `signature`: expected a string" },
        { release(R"("version":"1.0.0","notes":["a"],)" + packageMembers), Kind::NotRelease,
            "invalid type for `notes`: expected a string" },
        { release(R"("version":"1.0.0","pub_date":20240501,)" + packageMembers), Kind::NotRelease,
            "invalid type for `pub_date`: expected a string" },
        { release(R"("version":"1.0.0","platforms":[])"), Kind::NotRelease,
            "invalid type for `platforms`: expected an object" },
        { release(R"("version":"1.0.0","platforms":{"linux-x86_64":"https://example.org/p"})"), Kind::NotRelease,
            "invalid type for `platforms.linux-x86_64`: expected an object" },
        { release(R"("version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://example.org/p"}})"),
            Kind::NotRelease, "missing field `signature` in `platforms.linux-x86_64`" },
        { release(R"("version":"1.0.0","platforms":{"linux-x86_64":{"signature":"c2ln"}})"), Kind::NotRelease,
            "missing field `url` in `platforms.linux-x86_64`" },
        { release(R"("version":"1.0.0","platforms":{"linux-x86_64":{"url":"/p","signature":"c2ln"}})"),
            Kind::NotRelease, "invalid value for `platforms.linux-x86_64.url`: not an absolute URL" },
        // Members given twice, wherever they are and however their names are written.
        { release(R"("version":"1.0.0","version":"2.0.0",)" + packageMembers), Kind::NotRelease,
            "duplicate member `version`" },
        { release(R"("version":"1.0.0","\u0076ersion":"2.0.0",)" + packageMembers), Kind::NotRelease,
            "duplicate member `version`" },
        { release(R"("version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://a/p","signature":"c2ln",)"
                  R"("url":"https://b/p"}})"),
            Kind::NotRelease, "duplicate member `url`" },
        { release(R"("version":"1.0.0","platforms":{"a":{"url":"https://a/p","signature":"c2ln"},)"
                  R"("a":{"url":"https://b/p","signature":"c2ln"}})"),
            Kind::NotRelease, "duplicate member `a`" },
        { release(
              R"("version":"1.0.0","extra":[{"k":1},{"q\"\/\n":{"k":1,"q\"/\u000a":2,"q\"/\n":3}}],)" + packageMembers),
            Kind::NotRelease, "duplicate member `q\"/\n`" },
    };
    for (const Case &c : cases) {
        const auto parsed = parseReleaseDocument(c.body);
        // Stops here on an unexpected success, since the checks below read an error that would not
        // exist.
        ASSERT_FALSE(parsed) << c.body.toStdString();
        EXPECT_EQ(parsed.error().kind, c.kind) << c.body.toStdString();
        // The ellipsis is a single UTF-16 unit, so chopping one character leaves the fixed start
        // of the message; what follows it is not compared.
        if (c.text.endsWith(u'…'))
            EXPECT_TRUE(parsed.error().text.startsWith(c.text.chopped(1))) << parsed.error().text.toStdString();
        else
            EXPECT_EQ(parsed.error().text, c.text) << c.body.toStdString();
    }
}

TEST(ReleaseDocument, SameNamesInDifferentObjectsOrInTextAreNoDuplicates)
{
    const QByteArray bodies[] = {
        release(R"("version":"1.0.0","extra":[{"version":1},{"version":2}],)" + packageMembers),
        release(R"("version":"1.0.0","notes":"\"version\":\"2\", {\"a\":1,\"a\":2}",)" + packageMembers),
        release(R"("version":"1.0.0","\u0076ersio":"x","versio\\n":"y",)" + packageMembers),
        release(R"("version":"1.0.0","a":{"b":{}},"b":[],)" + packageMembers),
    };
    for (const QByteArray &body : bodies) {
        const auto parsed = parseReleaseDocument(body);
        EXPECT_TRUE(parsed) << body.toStdString() << ": " << parsed.error().text.toStdString();
    }
}

TEST(ReleaseDocument, PublicationTimeMustBeRfc3339WithOffset)
{
    // Lower-case t and z are allowed. At -05:30, 12:30 is 18:00 in UTC. Digits beyond milliseconds
    // are cut, so .123456789 becomes 123 ms, and a leap second :60 is held at 23:59:59.999, which
    // keeps it within the same day.
    const std::pair<const char *, QDateTime> accepted[] = {
        { "2024-05-01T12:30:00Z", QDateTime(QDate(2024, 5, 1), QTime(12, 30), Qt::UTC) },
        { "2024-05-01t12:30:00z", QDateTime(QDate(2024, 5, 1), QTime(12, 30), Qt::UTC) },
        { "2024-05-01T12:30:00-05:30", QDateTime(QDate(2024, 5, 1), QTime(18, 0), Qt::UTC) },
        { "2024-05-01T12:30:00.123456789+00:00", QDateTime(QDate(2024, 5, 1), QTime(12, 30, 0, 123), Qt::UTC) },
        { "2024-02-29T23:59:60Z", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC) },
    };
    for (const auto &[text, utc] : accepted) {
        // The raw string ends with the opening quote of the value, and the closing quote and comma
        // are added after the text.
        const auto parsed = parseReleaseDocument(
            release(R"("version":"1.0.0","pub_date":")" + QByteArray(text) + "\"," + packageMembers));
        ASSERT_TRUE(parsed) << text << ": " << parsed.error().text.toStdString();
        EXPECT_EQ(parsed.value().pubDate->toUTC(), utc) << text;
    }
    // These fail by form (no offset, a space for the T, missing seconds, one-digit fields, an
    // empty fraction, an offset without a colon) or by range (29 February 2023, month 13, hour 24,
    // second 61). An empty string is an invalid value too, not an absent date.
    for (const char *text : { "2024-05-01T12:30:00", "2024-05-01 12:30:00Z", "2024-05-01T12:30Z", "2024-05-01",
             "2024-5-01T12:30:00Z", "2024-05-01T12:30:00.Z", "2024-05-01T12:30:00+0200", "2024-05-01T12:30:00+2:00",
             "2024-05-01T12:30:00Z ", "2023-02-29T12:30:00Z", "2024-13-01T12:30:00Z", "2024-05-01T24:00:00Z",
             "2024-05-01T12:60:00Z", "2024-05-01T12:30:61Z", "2024-05-01T12:30:00+24:00", "" }) {
        const auto parsed = parseReleaseDocument(
            release(R"("version":"1.0.0","pub_date":")" + QByteArray(text) + "\"," + packageMembers));
        ASSERT_FALSE(parsed) << text;
        // The rest of the document is valid, and the start of the message confirms that the date
        // was the reason for refusal.
        EXPECT_TRUE(parsed.error().text.startsWith(u"invalid value for `pub_date`: ")) << text;
    }
}

} // namespace
