/*
 * Fixes the byte format that describes a launch, and the path of the instance socket. A message is
 * the working directory, two NUL bytes, then the arguments with one NUL between them. Encoding
 * replaces bytes that are not UTF-8 while parsing refuses them, so what was encoded can be read
 * back. Literals with NULs inside carry the _ba suffix, because a plain C string would end at the
 * first one.
 */
#include "src/host/instance/LaunchMessage.h"

#include "base/BuildConfig.h"
#include "src/host/instance/InstanceSocketPath.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace parlora;
using namespace parlora::host;
using namespace Qt::StringLiterals;

namespace {

TEST(InstanceSocketPathTest, IsTheIdentifierWithDashesAndDotsReplacedInTmpUnderOurUid)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    // Cleared so that the expected /tmp paths do not depend on the environment the tests run in.
    qunsetenv("XDG_RUNTIME_DIR");
    const QString uid = QString::number(::geteuid());
    EXPECT_EQ(instanceSocketPath("a.b-c"), "/tmp/a_b_c_si-" + uid + ".sock");
    EXPECT_EQ(instanceSocketPath(build::applicationId), "/tmp/app_parlora_desktop_si-" + uid + ".sock");
    // qgetenv returns a null array for an unset variable, so one that was not set before stays
    // unset.
    if (!saved.isNull())
        qputenv("XDG_RUNTIME_DIR", saved);
}

TEST(LaunchMessageTest, IsTheDirectoryTwoNulsAndTheArgumentsJoinedByNul)
{
    EXPECT_EQ(
        encodeLaunchMessage("/home/me", { "/usr/bin/parlora", "", "--x" }), "/home/me\0\0/usr/bin/parlora\0\0--x"_ba);
    EXPECT_EQ(encodeLaunchMessage("", {}), "\0\0"_ba);
}

TEST(LaunchMessageTest, BytesThatAreNotUtf8BecomeReplacementCharacters)
{
    EXPECT_EQ(encodeLaunchMessage("/home/\xff", { "caf\xc3\xa9", "\xc3" }),
        "/home/\xef\xbf\xbd\0\0caf\xc3\xa9\0\xef\xbf\xbd"_ba);
}

TEST(LaunchMessageTest, ParsingSplitsAtTheFirstTwoNuls)
{
    // Only the first pair of NULs separates: in the second case the later pair encloses an empty
    // argument. Nothing after the separator means no arguments, not one empty argument, and bytes
    // without a separator parse to an empty message instead of failing.
    const struct {
        QByteArray bytes;
        LaunchMessage expected;
    } cases[] = {
        { "/home/me\0\0/usr/bin/parlora\0--x"_ba, { "/home/me", { "/usr/bin/parlora", "--x" } } },
        { "/home/me\0\0/p\0\0x"_ba, { "/home/me", { "/p", "", "x" } } },
        { "\0\0/p"_ba, { "", { "/p" } } },
        { "/home/me\0\0"_ba, { "/home/me", {} } },
        { "no separator\0at all"_ba, {} },
        { "", {} },
        { "/home/ünï\0\0/p"_ba, { u"/home/ünï"_s, { "/p" } } },
    };
    for (const auto &c : cases) {
        const auto parsed = parseLaunchMessage(c.bytes);
        ASSERT_TRUE(parsed) << c.bytes.toStdString();
        EXPECT_EQ(parsed->workingDirectory, c.expected.workingDirectory) << c.bytes.toStdString();
        EXPECT_EQ(parsed->arguments, c.expected.arguments) << c.bytes.toStdString();
    }
}

TEST(LaunchMessageTest, BytesThatAreNotUtf8AreNoMessage)
{
    EXPECT_FALSE(parseLaunchMessage("/home/\xff\0\0/p"_ba));
    EXPECT_FALSE(parseLaunchMessage("/home/me\0\0/p\xc3"_ba));
}

// Qt's UTF-8 readers drop a byte order mark at the start of a text unless told to keep it: a
// file named "\ufeffnotes" would reach the running copy as "notes".
TEST(LaunchMessageTest, AByteOrderMarkAtTheStartOfAPartIsKept)
{
    const QByteArray bytes = "\xef\xbb\xbf/home\0\0\xef\xbb\xbfnotes\0/p"_ba;
    EXPECT_EQ(encodeLaunchMessage("\xef\xbb\xbf/home", { "\xef\xbb\xbfnotes", "/p" }), bytes);
    const auto parsed = parseLaunchMessage(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->workingDirectory, u"\ufeff/home"_s);
    EXPECT_EQ(parsed->arguments, (QStringList { u"\ufeffnotes"_s, "/p" }));
}

TEST(LaunchMessageTest, WhatIsSentReadsBackAsTheCleanedCommandLine)
{
    // E2 82 is a three-byte character cut short, and each of its two bytes turns into a U+FFFD of
    // its own.
    const auto parsed = parseLaunchMessage(encodeLaunchMessage("/tmp/\xfe", { "/p", "\xe2\x82" }));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->workingDirectory, u"/tmp/\ufffd"_s);
    EXPECT_EQ(parsed->arguments, (QStringList { "/p", u"\ufffd\ufffd"_s }));
}

} // namespace
