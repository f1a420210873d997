// install_probe pkexec|stand-in|<launcher> <bundle> <package file>
//     installs the package over the bundle as the user nobody and prints "installed" or the
//     failure text. pkexec: the administrator step runs as the system provides it; stand-in: it
//     runs the command with /bin/sh as root instead, which the probe can do because it keeps root
//     as its saved user id; an absolute path: that program runs it as pkexec would. Started as root.
#include "src/updater/install/BundleInstall.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstring>

#include <grp.h>
#include <unistd.h>

using namespace parlora;
using namespace parlora::platform;
using namespace parlora::updater;

namespace {

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

bool becomeNobody(bool keepRoot)
{
    return ::setgroups(0, nullptr) == 0 && ::setresgid(nogroup, nogroup, keepRoot ? 0 : nogroup) == 0
        && ::setresuid(nobody, nobody, keepRoot ? 0 : nobody) == 0;
}

Result<Done, QString> runAsRoot(const QByteArray &command, const Cancelled &)
{
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.setChildProcessModifier([] {
        if (::setresgid(0, 0, 0) != 0 || ::setresuid(0, 0, 0) != 0)
            ::_exit(126);
    });
    shell.start("/bin/sh", { "-c", QString::fromUtf8(command) });
    if (!shell.waitForFinished(-1) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return err(QString::fromLocal8Bit(shell.readAll()));
    return Done {};
}

} // namespace

int main(int argc, char **argv)
{
    const bool launcher = argc == 4 && argv[1][0] == '/';
    if (argc != 4 || (std::strcmp(argv[1], "pkexec") != 0 && std::strcmp(argv[1], "stand-in") != 0 && !launcher)) {
        std::fputs("usage: install_probe pkexec|stand-in|<launcher> <bundle> <package file>\n", stderr);
        return 2;
    }
    const bool standIn = std::strcmp(argv[1], "stand-in") == 0;
    QFile packageFile(QFile::decodeName(argv[3]));
    if (!packageFile.open(QIODevice::ReadOnly) || !becomeNobody(standIn)) {
        std::perror("install_probe");
        return 1;
    }
    const QByteArray package = packageFile.readAll();
    QCoreApplication app(argc, argv);

    InstallSteps steps;
    if (standIn)
        steps.asAdministrator = runAsRoot;
    if (launcher)
        steps.asAdministrator
            = [path = QFile::decodeName(argv[1])](const QByteArray &command, const Cancelled &cancelled) {
                  return runAsAdministratorWith(path, command, cancelled);
              };
    const auto installed = installBundle(QFile::decodeName(argv[2]), package, steps);
    std::puts(installed ? "installed" : installed.error().toUtf8().constData());
    return 0;
}
