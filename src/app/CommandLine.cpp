/*
 * Decides from its arguments what a launch should do, using one constant table of options for
 * parsing, help and restarts. readCommandLine turns the words into a LaunchRequest, and
 * answerWithoutRunning then prints the help, the version or the refusal and gives the exit status.
 * argumentsForRestart works on the raw arguments with the same lookup, so both walks agree on
 * which words are values. Apart from the table nothing is shared between calls.
 */
#include "src/app/CommandLine.h"

#include "base/BuildConfig.h"

#include <QByteArrayView>

#include <algorithm>
#include <iterator>

namespace parlora::app {
namespace {

using Action = LaunchRequest::Action;

// Decides two things: whether the two-dash spelling of a one-dash name is accepted, and whether
// the help lists the option.
enum class Owner { Parlora, Qt };

// How an option takes its value: not at all, as the next word, after '=' in the same word, or
// either way.
enum class Takes { Nothing, NextWord, AfterEquals, Either };

struct KnownOption {
    Owner owner;
    // Qt's are spelled with one dash, and Qt takes them with two as well.
    QByteArrayView name;
    // Empty when the option has no short form.
    QByteArrayView shortName;
    Takes takes;
    // Run for an option that does not change what the launch does.
    Action action;
    // How the help names the value of one of ours that takes one.
    const char *valueName;
    // Null for Qt's options, which helpText leaves out before it reads this.
    const char *help;
};

// For our options without a value. One that takes a value is written out in full in the table.
constexpr KnownOption ownOption(QByteArrayView shortName, QByteArrayView name, Action action, const char *help)
{
    return { Owner::Parlora, name, shortName, Takes::Nothing, action, nullptr, help };
}

constexpr KnownOption qtOption(QByteArrayView name, Takes takes)
{
    return { Owner::Qt, name, {}, takes, Action::Run, nullptr, nullptr };
}

// Shared by the table, the refusal text and both walks over the arguments, which single this
// option out by its name.
constexpr QByteArrayView dictationOption = "--dictation";

// Every option a launch may carry. Qt's are read by QGuiApplication, QApplication and the X11
// platform plugin; here they are only stepped over.
constexpr KnownOption knownOptions[] = {
    ownOption("-h", "--help", Action::ShowHelp, "Show this help and exit."),
    ownOption("-v", "--version", Action::ShowVersion, "Show the version and exit."),
    { Owner::Parlora, dictationOption, {}, Takes::Either, Action::Run, "ACTION",
        "Start, stop, toggle or cancel a dictation (ACTION: start, stop, toggle or cancel), for a key that "
        "the desktop binds." },
    qtOption("-platform", Takes::NextWord),
    qtOption("-platformpluginpath", Takes::NextWord),
    qtOption("-platformtheme", Takes::NextWord),
    qtOption("-plugin", Takes::NextWord),
    qtOption("-qwindowgeometry", Takes::NextWord),
    qtOption("-geometry", Takes::NextWord),
    qtOption("-qwindowicon", Takes::NextWord),
    qtOption("-icon", Takes::NextWord),
    qtOption("-qwindowtitle", Takes::NextWord),
    qtOption("-title", Takes::NextWord),
    qtOption("-session", Takes::NextWord),
    qtOption("-display", Takes::NextWord),
    qtOption("-name", Takes::NextWord),
    qtOption("-style", Takes::Either),
    qtOption("-stylesheet", Takes::Either),
    qtOption("-qmljsdebugger", Takes::AfterEquals),
    qtOption("-dialogs", Takes::AfterEquals),
    qtOption("-fontengine", Takes::AfterEquals),
    qtOption("-reverse", Takes::Nothing),
    qtOption("-widgetcount", Takes::Nothing),
    qtOption("-testability", Takes::Nothing),
    qtOption("-nograb", Takes::Nothing),
    qtOption("-dograb", Takes::Nothing),
    qtOption("-sync", Takes::Nothing),
};

bool spells(const KnownOption &option, QByteArrayView name)
{
    // An empty shortName means that there is none, so it must not count as a spelling.
    if (name == option.name || (!option.shortName.empty() && name == option.shortName))
        return true;
    // Dropping one dash turns "--platform" into "-platform". The reverse does not hold for our
    // options: "-help" is not accepted.
    return option.owner == Owner::Qt && name.startsWith("--") && name.sliced(1) == option.name;
}

// Returns a pointer into the constant table, or null for an unknown name.
const KnownOption *findOption(QByteArrayView name)
{
    const auto found = std::find_if(
        std::begin(knownOptions), std::end(knownOptions), [name](const KnownOption &o) { return spells(o, name); });
    return found == std::end(knownOptions) ? nullptr : found;
}

QByteArray helpText()
{
    QByteArray text = "Usage: parlora [options]\n"
                      "Dictation in any application: press the shortcut, speak, and the text is typed.\n\n"
                      "Options:\n";
    for (const KnownOption &option : knownOptions) {
        if (option.owner != Owner::Parlora)
            continue;
        // Four blanks take the place of "-h, ", so the long names line up.
        QByteArray names = option.shortName.empty() ? QByteArray("    ") : option.shortName.toByteArray() + ", ";
        names += option.name.toByteArray();
        if (option.valueName)
            names += QByteArray(" ") + option.valueName;
        text += "  " + names.leftJustified(22) + option.help + '\n';
    }
    text += "\nQt's own options (such as -platform, -display, -style and -session) are passed on to Qt.\n"
            "A launch while Parlora runs shows the window of the running copy; with --dictation it only\n"
            "acts on the dictation, leaving the focus where it is.\n";
    return text;
}

// The problem completes the sentence, as in "is missing" or "'x' is not one".
QByteArray dictationRefusal(const QByteArray &problem)
{
    return "option '" + dictationOption.toByteArray() + "' takes an action: start, stop, toggle or cancel; " + problem;
}

} // namespace

LaunchRequest readCommandLine(const QByteArrayList &arguments)
{
    LaunchRequest request;
    // Starts at 1 to pass over the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray &word = arguments[i];
        if (!word.startsWith('-'))
            continue;
        const qsizetype equals = word.indexOf('=');
        // Split at the first '=': "--dictation=stop" gives the name "--dictation", and a word
        // without '=' is all name.
        const QByteArrayView name = QByteArrayView(word).first(equals < 0 ? word.size() : equals);
        const KnownOption *option = findOption(name);
        // Known, and its value given the way it takes one.
        const bool takenAsGiven = equals < 0
            ? option && option->takes != Takes::AfterEquals
            : option && (option->takes == Takes::AfterEquals || option->takes == Takes::Either);
        // A known option given in the wrong form is refused like an unknown one: "-platform=xcb"
        // because its value must be the next word, "-qmljsdebugger" because it needs '=', and
        // "--help=x" because it takes no value. From here on option is not null.
        if (!takenAsGiven)
            return { Action::Refuse, "unknown option '" + word + "'", {} };
        const bool valueFollows = equals < 0 && (option->takes == Takes::NextWord || option->takes == Takes::Either);
        if (option->name == dictationOption) {
            // Only our own option is refused for a missing value. A Qt option at the end of the
            // line is accepted here and left for Qt to judge.
            if (valueFollows && i + 1 == arguments.size())
                return { Action::Refuse, dictationRefusal("is missing"), {} };
            // This option takes its value either way, so when no value follows there must be an
            // '=' and the slice starts right after it.
            const QByteArray value = valueFollows ? arguments[i + 1] : word.sliced(equals + 1);
            const auto dictation = dictationActionNamed(QString::fromUtf8(value));
            if (!dictation)
                return { Action::Refuse, dictationRefusal("'" + value + "' is not one"), {} };
            // The first action wins, but later ones are still checked, so a bad one refuses the
            // whole launch.
            if (!request.dictation)
                request.dictation = dictation;
        }
        // Steps over the value, so that one starting with '-' is not read as an option.
        if (valueFollows)
            ++i;
        // The first option that asks for something else than running wins: "-v -h" shows the
        // version. A refusal returns at once and so overrides it: "-h --bogus" is refused.
        if (request.action == Action::Run)
            request.action = option->action;
    }
    return request;
}

QByteArrayList argumentsForRestart(const QByteArrayList &arguments)
{
    QByteArrayList kept;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray &word = arguments[i];
        // A word with '=' already carries its value, so only a bare option can claim the next
        // word. Unknown words are kept as they are, since nothing is refused here.
        const KnownOption *option = word.startsWith('-') && !word.contains('=') ? findOption(word) : nullptr;
        // The bound matters when an option that takes a value is the last word.
        const bool valueFollows = option && (option->takes == Takes::NextWord || option->takes == Takes::Either)
            && i + 1 < arguments.size();
        // Covers both spellings, "--dictation start" and "--dictation=start".
        const bool dictation = word == dictationOption || word.startsWith(dictationOption.toByteArray() + '=');
        // A dictation action was asked of the copy that ends: the new one must not open the
        // microphone again on its own.
        if (!dictation) {
            kept.append(word);
            // The value is copied along with its option and never examined by itself, so a window
            // title of "--dictation" is kept.
            if (valueFollows)
                kept.append(arguments[i + 1]);
        }
        // Passes the value whether it was kept or dropped: "--dictation start -style fusion"
        // leaves "-style fusion", without a stray "start".
        if (valueFollows)
            ++i;
    }
    return kept;
}

// Run prints nothing and returns 0, the same status as help and version, so the caller must look
// at the action to know whether to go on.
int answerWithoutRunning(const LaunchRequest &request, std::FILE *out, std::FILE *err)
{
    switch (request.action) {
    case Action::ShowHelp:
        std::fputs(helpText().constData(), out);
        return 0;
    case Action::ShowVersion:
        std::fprintf(out, "%s %s\n", build::productName, build::version);
        return 0;
    case Action::Refuse:
        std::fprintf(err, "parlora: %s\nTry 'parlora --help' for more information.\n", request.refusal.constData());
        return 2;
    case Action::Run:
        break;
    }
    return 0;
}

} // namespace parlora::app
