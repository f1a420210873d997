#pragma once

#include "base/DictationAction.h"

#include <QByteArray>
#include <QByteArrayList>

#include <cstdio>
#include <optional>

namespace parlora::app {

// What a launch asks for on its command line.
struct LaunchRequest {
    enum class Action {
        // Start, or hand the launch over to the running copy.
        Run,
        ShowHelp,
        ShowVersion,
        // An option that neither Parlora nor Qt knows, or one of ours with a bad or missing
        // value; `refusal` says which.
        Refuse,
    };

    Action action = Action::Run;
    QByteArray refusal;
    // Asked of the running copy, or of this one once it is ready.
    std::optional<DictationAction> dictation;

    friend bool operator==(const LaunchRequest &, const LaunchRequest &) = default;
};

// Reads the command line as the system gave it (program first), before anything opens the display
// or the single-instance socket. Qt's own options, with their values, are left for Qt; words that
// do not start with '-' are not options.
LaunchRequest readCommandLine(const QByteArrayList &arguments);

// What a copy started by an update is given, from this launch's command line as the system gave
// it: the arguments after the program that still hold for the new copy.
QByteArrayList argumentsForRestart(const QByteArrayList &arguments);

// Answers a request that does not run the program on `out` (help, version) or `err` (a refusal),
// and returns the process's exit status.
int answerWithoutRunning(const LaunchRequest &request, std::FILE *out, std::FILE *err);

} // namespace parlora::app
