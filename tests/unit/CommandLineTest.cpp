/*
 * Checks how the program's arguments become a LaunchRequest, and which of them are passed on when
 * it restarts. Most cases are tables run through one parameterised test: each suite below covers a
 * family of options, namely the program's own, Qt's, unknown ones and the dictation action. Small
 * helpers build the expected requests, including the exact refusal text, so a change of wording in
 * readCommandLine() has to be made here as well. A plain loop at the end covers
 * argumentsForRestart().
 */
#include "src/app/CommandLine.h"

#include <gtest/gtest.h>

using namespace parlora::app;
using Action = LaunchRequest::Action;
using parlora::DictationAction;

namespace {

LaunchRequest unknown(const QByteArray &word)
{
    return { Action::Refuse, "unknown option '" + word + "'", {} };
}

// `problem` completes the sentence, so a missing value and a wrong one share the same start of the
// message.
LaunchRequest badDictation(const QByteArray &problem)
{
    return { Action::Refuse, "option '--dictation' takes an action: start, stop, toggle or cancel; " + problem, {} };
}

// `also` is for launches where help is asked for together with a dictation action; both are kept
// in the request.
LaunchRequest dictation(DictationAction action, Action also = Action::Run)
{
    return { also, {}, action };
}

struct Case {
    QByteArrayList arguments; // after the program
    LaunchRequest expected;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Case. It
// makes a failing case show its arguments instead of raw bytes.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.arguments.join(' ').toStdString();
}

class CommandLineTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(CommandLineTest, ReadsWhatTheLaunchAsksFor)
{
    // The program's own path goes first, as in argv, and must not be read as an argument.
    EXPECT_EQ(readCommandLine(QByteArrayList { "/usr/bin/parlora" } + GetParam().arguments), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ours, CommandLineTest,
    ::testing::Values(Case { {}, { Action::Run, {}, {} } }, Case { { "--help" }, { Action::ShowHelp, {}, {} } },
        Case { { "-h" }, { Action::ShowHelp, {}, {} } }, Case { { "--version" }, { Action::ShowVersion, {}, {} } },
        Case { { "-v" }, { Action::ShowVersion, {}, {} } },
        // The first of ours decides.
        Case { { "--version", "--help" }, { Action::ShowVersion, {}, {} } },
        // Words that are not options are left for the running copy.
        Case { { "notes.txt", "--help" }, { Action::ShowHelp, {}, {} } }));

// Qt's options have to be known here so that their values are skipped properly: "-a title-" would
// be refused as unknown if it were read on its own.
INSTANTIATE_TEST_SUITE_P(Qts, CommandLineTest,
    ::testing::Values(Case { { "-platform", "offscreen" }, { Action::Run, {}, {} } },
        Case { { "--platform", "xcb", "--version" }, { Action::ShowVersion, {}, {} } },
        Case { { "-session", "1234_5", "-display", ":3", "-reverse" }, { Action::Run, {}, {} } },
        Case { { "-style=fusion" }, { Action::Run, {}, {} } }, Case { { "-style", "fusion" }, { Action::Run, {}, {} } },
        Case { { "-qmljsdebugger=port:3768" }, { Action::Run, {}, {} } },
        // A value that looks like an option is still the value.
        Case { { "-qwindowtitle", "-a title-" }, { Action::Run, {}, {} } }));

// An unknown option refuses the launch on either side of "--help", so reading cannot stop at the
// first option that decides the action. Whether "=" is allowed depends on the option:
// "-style=fusion" passes above, while "-platform=offscreen" is refused.
INSTANTIATE_TEST_SUITE_P(Unknown, CommandLineTest,
    ::testing::Values(Case { { "--bogus" }, unknown("--bogus") }, Case { { "-x", "--help" }, unknown("-x") },
        Case { { "--help", "-x" }, unknown("-x") }, Case { { "-" }, unknown("-") },
        Case { { "-help" }, unknown("-help") },
        // Ours take no value; Qt's take theirs only the way Qt reads them.
        Case { { "--version=2" }, unknown("--version=2") }, Case { { "-reverse=yes" }, unknown("-reverse=yes") },
        Case { { "-platform=offscreen" }, unknown("-platform=offscreen") },
        Case { { "-qmljsdebugger" }, unknown("-qmljsdebugger") }));

// Both spellings, "--dictation start" and "--dictation=start", are covered. An absent value and an
// empty one get different messages, values are case-sensitive, and a bad value is refused even
// after "--help".
INSTANTIATE_TEST_SUITE_P(Dictation, CommandLineTest,
    ::testing::Values(Case { { "--dictation", "start" }, dictation(DictationAction::Start) },
        Case { { "--dictation=stop" }, dictation(DictationAction::Stop) },
        Case { { "--dictation", "toggle", "-platform", "xcb" }, dictation(DictationAction::Toggle) },
        Case { { "-display", ":3", "--dictation", "cancel" }, dictation(DictationAction::Cancel) },
        // The first action decides; help and version still answer without running.
        Case { { "--dictation", "stop", "--dictation", "start" }, dictation(DictationAction::Stop) },
        Case { { "--dictation", "start", "--help" }, dictation(DictationAction::Start, Action::ShowHelp) },
        Case { { "--dictation" }, badDictation("is missing") },
        Case { { "--dictation=" }, badDictation("'' is not one") },
        Case { { "--dictation", "Start" }, badDictation("'Start' is not one") },
        // The word after it is its value, even one that looks like an option.
        Case { { "--dictation", "--help" }, badDictation("'--help' is not one") },
        Case { { "--help", "--dictation", "pause" }, badDictation("'pause' is not one") }));

TEST(CommandLine, ARestartKeepsQtsOptionsAndDropsTheOneOffDictationAction)
{
    // The expected lists leave out the program path, though it is part of the input.
    const struct {
        QByteArrayList given; // after the program
        QByteArrayList passedOn;
    } cases[] = {
        { {}, {} },
        { { "--dictation", "start" }, {} },
        { { "--dictation=toggle" }, {} },
        { { "-platform", "xcb", "--dictation", "start", "-display", ":3" }, { "-platform", "xcb", "-display", ":3" } },
        { { "--dictation", "stop", "--dictation=start", "-reverse" }, { "-reverse" } },
        // Values that look like our option stay with the option they belong to.
        { { "-qwindowtitle", "--dictation", "-style=fusion" }, { "-qwindowtitle", "--dictation", "-style=fusion" } },
        { { "notes.txt", "-session", "1234_5" }, { "notes.txt", "-session", "1234_5" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given.join(' ').toStdString());
        // The separator keeps argument borders visible: "a b" as one argument differs from "a | b"
        // as two. Comparing strings also gives a readable message on failure.
        EXPECT_EQ(argumentsForRestart(QByteArrayList { "/opt/parlora/parlora" } + c.given).join(" | ").toStdString(),
            c.passedOn.join(" | ").toStdString());
    }
}

} // namespace
