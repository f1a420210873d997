#include "src/updater/install/AdminSwap.h"

#include <QProcess>

namespace parlora::updater {

std::optional<QByteArray> adminSwapCommand(
    const QByteArray &helper, const QByteArray &newBundle, const QByteArray &bundle, const QByteArray &oldBundle)
{
    const auto h = shellQuoted(helper);
    const auto n = shellQuoted(newBundle);
    const auto b = shellQuoted(bundle);
    const auto o = shellQuoted(oldBundle);
    if (!h || !n || !b || !o)
        return std::nullopt;
    // A bundle that enters a place only root may write must be root's and writable by root alone.
    return "chown -R 0:0 -- " + *n + " && chmod -R go-w -- " + *n + " || exit 1\n" + "case \"$(" + *h + " " + *n + " "
        + *b + " 2>/dev/null)\" in\n" + "swapped) rm -rf -- " + *n + " ;;\n" + "failed)\n" + "  mv -f -- " + *b + " "
        + *o + " || exit 1\n" + "  if mv -f -- " + *n + " " + *b + "; then rm -rf -- " + *o + "; else mv -f -- " + *o
        + " " + *b + "; exit 1; fi ;;\n" + "*) exit 1 ;;\n" + "esac\n";
}

Result<Done, QString> runAsAdministrator(const QByteArray &command)
{
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("/usr/bin/pkexec"),
        { QStringLiteral("/bin/sh"), QStringLiteral("-c"), QString::fromUtf8(command) });
    // No time limit: the user may take as long as they like over the password.
    if (!shell.waitForFinished(-1))
        return err(QStringLiteral("pkexec: %1").arg(shell.errorString()));
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return err(QStringLiteral("pkexec ended with status %1: %2")
                       .arg(shell.exitCode())
                       .arg(QString::fromLocal8Bit(shell.readAll()).trimmed()));
    return Done {};
}

} // namespace parlora::updater
