/*
 * Builds the root shell script for a bundle swap and runs such scripts through pkexec. The script
 * ends with the helper's status, or 1 when the work folder, the copy or the hash check fails, and
 * runAsAdministratorWith turns anything but 0 into an error that quotes the output. Standard error
 * is merged into that output, so the script's own messages reach the text.
 */
#include "src/platform/AdminSwap.h"

#include <QProcess>

#include <cctype>

namespace parlora::platform {

std::optional<QByteArray> adminSwapCommand(const AdminSwap &swap)
{
    const auto helper = shellQuoted(swap.helper);
    const auto newBundle = shellQuoted(swap.newBundle);
    const auto bundle = shellQuoted(swap.bundle);
    const auto work = shellQuoted(swap.work);
    if (!helper || !newBundle || !bundle || !work || swap.helperSha256.size() != 64)
        return std::nullopt;
    // The hash goes between single quotes in the script without passing through shellQuoted, so
    // only hex digits may get through; a quote character in it would change the command.
    for (const char c : swap.helperSha256) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    // mkdir runs without -p so that it fails on a name that already exists. The hash is taken of
    // the copy in the work folder, since the original could still change between check and run.
    // Reading from standard input, sha256sum prints the digest, two spaces and "-", hence the
    // suffix in the comparison.
    return "umask 077\n"
           "w="
        + *work
        + "\n"
          "mkdir -m 700 -- \"$w\" || exit 1\n"
          "if cp -- "
        + *helper + " \"$w/parlora-swap\" && [ \"$(sha256sum < \"$w/parlora-swap\")\" = '" + swap.helperSha256
        + "  -' ]; then\n"
          "  chmod 700 -- \"$w/parlora-swap\" && \"$w/parlora-swap\" "
        + QByteArray::number(swap.caller) + " " + *newBundle + " " + *bundle
        + " \"$w\"\n"
          "  s=$?\n"
          "else\n"
          "  echo 'the swap helper is not the one of the verified update' >&2\n"
          "  s=1\n"
          "fi\n"
          "[ \"$s\" = 3 ] || rm -rf -- \"$w\"\n"
          "exit \"$s\"\n";
}

Result<Done, QString> runAsAdministrator(const QByteArray &command, const Cancelled &cancelled)
{
    // An absolute path, so PATH has no say in which program asks for the password.
    return runAsAdministratorWith(QStringLiteral("/usr/bin/pkexec"), command, cancelled);
}

Result<Done, QString> runAsAdministratorWith(
    const QString &launcher, const QByteArray &command, const Cancelled &cancelled)
{
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(launcher, { QStringLiteral("/bin/sh"), QStringLiteral("-c"), QString::fromUtf8(command) });
    if (!shell.waitForStarted(-1))
        return err(QStringLiteral("pkexec: %1").arg(shell.errorString()));
    // No time limit: the user may take as long as they like over the password, unless they quit.
    constexpr int pollMs = 100;
    // False means either that 100 ms passed or that there is no running process to wait for; the
    // state tells which. The short wait also sets how soon a cancel is noticed.
    while (!shell.waitForFinished(pollMs)) {
        if (shell.state() == QProcess::NotRunning)
            return err(QStringLiteral("pkexec: %1").arg(shell.errorString()));
        if (cancelled && cancelled()) {
            // Still the user's process while it asks for the password, so it can be ended; once
            // approved it is root's, and the short step it runs then is waited for.
            shell.terminate();
            shell.waitForFinished(-1);
            return err(QStringLiteral("the administrator step was cancelled"));
        }
    }
    // The exit code means something only after a normal exit. A refused or dismissed password
    // prompt ends up here too, as pkexec then exits with a status of its own other than 0.
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return err(QStringLiteral("pkexec ended with status %1: %2")
                       .arg(shell.exitCode())
                       .arg(QString::fromLocal8Bit(shell.readAll()).trimmed()));
    return Done {};
}

} // namespace parlora::platform
