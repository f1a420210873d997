/*
 * Checks the updater's small text readers and writers: strict Base64 and UTF-8 decoding, the
 * updater configuration, the Content-Length header and the HTTP status text. The tests are
 * independent of each other and need no network. Several run through a table of inputs and print
 * the input on failure, so a broken case can be told from its neighbours.
 */
#include "src/updater/install/HttpStatusText.h"
#include "src/updater/install/PackageDownload.h"
#include "src/updater/install/StrictText.h"
#include "src/updater/install/UpdaterConfig.h"
#include "tests/support/QtPrinters.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace parlora::updater;

namespace {

TEST(StrictText, Base64RefusesAnythingButTheStandardPaddedAlphabet)
{
    // This text uses both / and + and ends in padding: AAEC gives 00 01 02, and /+8= gives ff ef.
    const auto decoded = decodeBase64Strict("AAEC/+8=");
    ASSERT_TRUE(decoded);
    // The length is spelled out because the first byte is zero and would end a C string at once.
    EXPECT_EQ(decoded.value(), QByteArray("\x00\x01\x02\xff\xef", 5));
    EXPECT_TRUE(decodeBase64Strict(""));
    // In order: the URL-safe letters, missing padding, a space, a trailing newline, padding in the
    // middle, text after the padding, and a lone letter, whose 6 bits can't fill a byte.
    for (const char *text : { "AAEC_-8=", "AAEC/+8", "AAE C/+8=", "AAEC/+8=\n", "AA==AA==", "AAEC/+8=AA", "A===" })
        EXPECT_FALSE(decodeBase64Strict(text)) << text;
}

TEST(StrictText, Utf8RefusesInvalidBytesAndKeepsTheRest)
{
    const char text[] = "\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F\x00!";
    // The size less one drops the literal's terminator but keeps the zero byte inside the text,
    // which must survive decoding, as must the byte order mark.
    const auto decoded = decodeUtf8Strict(QByteArrayView(text, sizeof text - 1));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value(), QChar(0xFEFF) + QStringLiteral("grüß") + QChar(0) + u'!');
    // In order: a byte UTF-8 never uses, a cut-off two-byte sequence, an overlong slash, the
    // surrogate U+D800, U+110000 just past the last code point, and a cut-off three-byte sequence.
    for (const char *bytes : { "\xFF", "a\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82" })
        EXPECT_FALSE(decodeUtf8Strict(bytes)) << bytes;
}

parlora::Result<UpdaterConfig, QString> config(const char *json)
{
    // Malformed JSON becomes an empty object here, so a typo in a test shows up as a missing field
    // and not as a parse error.
    return readUpdaterConfig(QJsonDocument::fromJson(json).object());
}

TEST(UpdaterConfig, ReadsBothSpellingsOfItsKeys)
{
    // One key is in camel case and another in kebab case; the windows object must not make reading
    // fail, and the placeholders must stay in the URL unfilled.
    auto read = config(R"({"endpoints":["https://example.org/downloads/latest.json",
        "https://example.org/{{target}}/latest.json?v={{current_version}}"],"pubkey":"a2V5",
        "requireSignedVersion":true,"allow-downgrades":true,"windows":{"installMode":"passive"}})");
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read.value().endpoints,
        QList<QUrl>({ QUrl(QStringLiteral("https://example.org/downloads/latest.json")),
            QUrl(QStringLiteral("https://example.org/{{target}}/latest.json?v={{current_version}}")) }));
    EXPECT_EQ(read.value().pubkey, u"a2V5");
    EXPECT_TRUE(read.value().requireSignedVersion);
    EXPECT_TRUE(read.value().allowDowngrades);

    // An empty endpoint list is accepted, and a switch that isn't given reads as false.
    read = config(R"({"endpoints":[],"pubkey":"a2V5","require-signed-version":false})");
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_TRUE(read.value().endpoints.isEmpty());
    EXPECT_FALSE(read.value().requireSignedVersion);
    EXPECT_FALSE(read.value().allowDowngrades);
}

TEST(UpdaterConfig, RefusesInsecureEndpointsAndAMissingKey)
{
    // The first case puts the insecure URL second, so checking only the first endpoint would not
    // pass. Giving both spellings of a key is refused even when their values agree.
    const std::pair<const char *, const char16_t *> cases[] = {
        { R"({"endpoints":["https://a.example/x","http://b.example/x"],"pubkey":"a2V5"})",
            u"The configured updater endpoint must use a secure protocol like `https`." },
        { R"({"endpoints":["ftp://b.example/x"],"pubkey":"a2V5"})",
            u"The configured updater endpoint must use a secure protocol like `https`." },
        { R"({"endpoints":["https://example.org/"]})", u"missing field `pubkey`" },
        { R"({"endpoints":"https://example.org/","pubkey":"a2V5"})",
            u"invalid type for `endpoints`: expected a list of URLs" },
        { R"({"pubkey":"a2V5","allowDowngrades":true,"allow-downgrades":true})",
            u"both `allowDowngrades` and `allow-downgrades` were given" },
        { R"({"pubkey":"a2V5","allowDowngrades":"yes"})", u"invalid type for `allowDowngrades`: expected a boolean" },
    };
    for (const auto &[json, text] : cases) {
        const auto read = config(json);
        ASSERT_FALSE(read) << json;
        EXPECT_EQ(read.error(), QString::fromUtf16(text)) << json;
    }
}

TEST(PackageDownload, ContentLengthIsAPlainDecimalNumber)
{
    // 18446744073709551615 is 2^64 - 1, the largest quint64; one more must give no value instead
    // of wrapping to 0. A single plus sign and leading zeros are accepted, but spaces, signs
    // beyond that and lists are not.
    const std::pair<const char *, std::optional<quint64>> cases[] = {
        { "0", 0 },
        { "1234", 1234 },
        { "+1234", 1234 },
        { "007", 7 },
        { "18446744073709551615", std::numeric_limits<quint64>::max() },
        { "18446744073709551616", std::nullopt },
        { "", std::nullopt },
        { "+", std::nullopt },
        { "-1", std::nullopt },
        { "++1", std::nullopt },
        { " 12", std::nullopt },
        { "12 ", std::nullopt },
        { "0x10", std::nullopt },
        { "1e3", std::nullopt },
        { "12,13", std::nullopt },
    };
    for (const auto &[text, total] : cases)
        EXPECT_EQ(parseContentLength(text), total) << text;
}

TEST(PackageDownload, StatusIsWrittenWithItsStandardPhrase)
{
    EXPECT_EQ(httpStatusText(404), u"404 Not Found");
    EXPECT_EQ(httpStatusText(500), u"500 Internal Server Error");
    EXPECT_EQ(httpStatusText(418), u"418 I'm a teapot");
    // A code without a standard phrase is written as the bare number.
    EXPECT_EQ(httpStatusText(599), u"599");
}

} // namespace
