#pragma once

#include "base/Result.h"
#include "service/ServiceConfig.h"

#include <string>
#include <vector>

namespace parlora::service {

// What the command line asks for: run with a configuration, or print the help.
struct CommandLine {
    bool help = false;
    ServiceConfig config;
};

// Problems are described in one line, fit for stderr.
Result<CommandLine, std::string> parseCommandLine(const std::vector<std::string> &arguments);

std::string helpText();

// $XDG_DATA_HOME/Parlora/service, or ~/.local/share/Parlora/service.
std::filesystem::path defaultDataDir();

} // namespace parlora::service
