// install_kill_probe <bundle> <package file> [before-exchange|after-exchange]
//     installs the package over the bundle with the updater's log on, printing "installing" when
//     it starts and "installed" or the failure text at the end. With before-exchange or
//     after-exchange it kills itself with SIGKILL right before or right after the exchange of the
//     bundles.
#include "src/updater/install/BundleInstall.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>

#include <csignal>
#include <cstdio>
#include <cstring>

using namespace parlora;
using namespace parlora::platform;
using namespace parlora::updater;

namespace {

void say(const char *line)
{
    std::puts(line);
    std::fflush(stdout);
}

[[noreturn]] void killed(const char *moment)
{
    say(moment);
    std::raise(SIGKILL);
    std::abort();
}

} // namespace

int main(int argc, char **argv)
{
    const bool killBefore = argc == 4 && std::strcmp(argv[3], "before-exchange") == 0;
    const bool killAfter = argc == 4 && std::strcmp(argv[3], "after-exchange") == 0;
    if (argc != 3 && !killBefore && !killAfter) {
        std::fputs("usage: install_kill_probe <bundle> <package file> [before-exchange|after-exchange]\n", stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("parlora.updater=true"));
    QFile packageFile(QFile::decodeName(argv[2]));
    if (!packageFile.open(QIODevice::ReadOnly)) {
        std::perror("install_kill_probe");
        return 1;
    }
    const QByteArray package = packageFile.readAll();

    InstallSteps steps;
    if (killBefore || killAfter) {
        steps.exchange = [killBefore](const QByteArray &from, const QByteArray &to) -> int {
            if (killBefore)
                killed("killed before the exchange");
            exchangePaths(from, to);
            killed("killed after the exchange");
        };
    }
    say("installing");
    const auto installed = installBundle(QFile::decodeName(argv[1]), package, steps);
    say(installed ? "installed" : installed.error().toUtf8().constData());
    return installed ? 0 : 1;
}
