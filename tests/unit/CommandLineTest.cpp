#include "src/app/CommandLine.h"

#include <gtest/gtest.h>

using namespace parlora::app;
using Action = LaunchRequest::Action;

namespace {

struct Case {
    QByteArrayList arguments; // after the program
    LaunchRequest expected;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.arguments.join(' ').toStdString();
}

class CommandLineTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(CommandLineTest, ReadsWhatTheLaunchAsksFor)
{
    EXPECT_EQ(readCommandLine(QByteArrayList { "/usr/bin/parlora" } + GetParam().arguments), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ours, CommandLineTest,
    ::testing::Values(Case { {}, { Action::run, {} } }, Case { { "--help" }, { Action::showHelp, {} } },
        Case { { "-h" }, { Action::showHelp, {} } }, Case { { "--version" }, { Action::showVersion, {} } },
        Case { { "-v" }, { Action::showVersion, {} } },
        // The first of ours decides.
        Case { { "--version", "--help" }, { Action::showVersion, {} } },
        // Words that are not options are left for the running copy.
        Case { { "notes.txt", "--help" }, { Action::showHelp, {} } }));

INSTANTIATE_TEST_SUITE_P(Qts, CommandLineTest,
    ::testing::Values(Case { { "-platform", "offscreen" }, { Action::run, {} } },
        Case { { "--platform", "xcb", "--version" }, { Action::showVersion, {} } },
        Case { { "-session", "1234_5", "-display", ":3", "-reverse" }, { Action::run, {} } },
        Case { { "-style=fusion" }, { Action::run, {} } }, Case { { "-style", "fusion" }, { Action::run, {} } },
        Case { { "-qmljsdebugger=port:3768" }, { Action::run, {} } },
        // A value that looks like an option is still the value.
        Case { { "-qwindowtitle", "-a title-" }, { Action::run, {} } }));

INSTANTIATE_TEST_SUITE_P(Unknown, CommandLineTest,
    ::testing::Values(Case { { "--bogus" }, { Action::refuse, "--bogus" } },
        Case { { "-x", "--help" }, { Action::refuse, "-x" } }, Case { { "--help", "-x" }, { Action::refuse, "-x" } },
        Case { { "-" }, { Action::refuse, "-" } }, Case { { "-help" }, { Action::refuse, "-help" } },
        // Ours take no value; Qt's take theirs only the way Qt reads them.
        Case { { "--version=2" }, { Action::refuse, "--version=2" } },
        Case { { "-reverse=yes" }, { Action::refuse, "-reverse=yes" } },
        Case { { "-platform=offscreen" }, { Action::refuse, "-platform=offscreen" } },
        Case { { "-qmljsdebugger" }, { Action::refuse, "-qmljsdebugger" } }));

} // namespace
