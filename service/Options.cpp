/*
 * Turns the program's arguments into a CommandLine, or into a one-line error at the first problem.
 * parseCommandLine starts from the defaults and walks the arguments once, splitting or fetching
 * each option's value before checking its range with integer. A repeated option overwrites the
 * earlier value, so the last one wins.
 */
#include "service/Options.h"

#include <charconv>
#include <cstdlib>
#include <optional>

namespace parlora::service {
namespace {

// Parses the whole text as a decimal number within min and max, both included.
std::optional<std::int64_t> integer(const std::string &text, std::int64_t min, std::int64_t max)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "80x" parses as 80 but leaves
    // end short of the text's end and is refused. Empty text and numbers too big for 64 bits set
    // error.
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

} // namespace

std::filesystem::path defaultDataDir()
{
    const char *dataHome = std::getenv("XDG_DATA_HOME");
    // Only an absolute path counts; an unset, empty or relative value falls through to HOME.
    if (dataHome && *dataHome == '/')
        return std::filesystem::path(dataHome) / "Parlora" / "service";
    const char *home = std::getenv("HOME");
    // Without HOME the path is relative to the working directory.
    return std::filesystem::path(home ? home : ".") / ".local" / "share" / "Parlora" / "service";
}

std::string helpText()
{
    return "Usage: parlora-service [options]\n"
           "\n"
           "The local reference dictation service for Parlora, on http://127.0.0.1.\n"
           "\n"
           "Options:\n"
           "  --port N                TCP port on 127.0.0.1 (default 8787; 0 picks a free one)\n"
           "  --data-dir DIR          where accounts, history and recordings are kept\n"
           "                          (default $XDG_DATA_HOME/Parlora/service, created 0700)\n"
           "  --weekly-word-limit N   words each user may dictate per week (default 2000)\n"
           "  --token-lifetime-days N days a sign-in stays valid (default 365)\n"
           "  --fail-every N          answer every Nth transcription with a server error, to\n"
           "                          test clients (default 0: never)\n"
           "  --help                  show this help and exit\n";
}

Result<CommandLine, std::string> parseCommandLine(const std::vector<std::string> &arguments)
{
    CommandLine command;
    command.config.dataDir = defaultDataDir();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        // Splits at the first equals sign, so "--data-dir=/a=b" gives the value "/a=b". "--port="
        // yields an empty value rather than none, and so does not take the next argument.
        if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        if (name == "--help") {
            // Parsing goes on after the flag, so a bad option later in the line still makes the
            // result an error.
            command.help = true;
            continue;
        }
        // Checked before the value, so that an unknown option at the end of the line is reported
        // as unknown, not as lacking a value. It also leaves --weekly-word-limit as the sole name
        // for the last else below: a new option needs adding here and a branch of its own.
        if (name != "--port" && name != "--data-dir" && name != "--weekly-word-limit" && name != "--token-lifetime-days"
            && name != "--fail-every")
            return err("unknown option '" + name + "'");
        if (!value) {
            if (i + 1 == arguments.size())
                return err("option " + name + " needs a value");
            // Moves the loop past the value too, so that it is not read as an option next.
            value = arguments[++i];
        }
        if (name == "--port") {
            const auto port = integer(*value, 0, 65535);
            if (!port)
                return err("--port must be a number from 0 to 65535, got '" + *value + "'");
            command.config.port = static_cast<int>(*port);
        } else if (name == "--data-dir") {
            if (value->empty())
                return err(std::string("--data-dir must not be empty"));
            command.config.dataDir = *value;
        } else if (name == "--token-lifetime-days") {
            const auto days = integer(*value, 1, 36'500);
            if (!days)
                return err("--token-lifetime-days must be a number from 1 to 36500, got '" + *value + "'");
            // 30 days become 720 hours; the upper bound of 36500 days makes 876000, far from
            // overflow.
            command.config.tokenLifetime = std::chrono::hours(24 * *days);
        } else if (name == "--fail-every") {
            const auto every = integer(*value, 0, 1'000'000);
            if (!every)
                return err("--fail-every must be a number from 0 to 1000000, got '" + *value + "'");
            command.config.failEveryNthTranscription = *every;
        } else {
            const auto limit = integer(*value, 0, 1'000'000'000);
            if (!limit)
                return err("--weekly-word-limit must be a number from 0 to 1000000000, got '" + *value + "'");
            command.config.weeklyWordLimit = *limit;
        }
    }
    return command;
}

} // namespace parlora::service
