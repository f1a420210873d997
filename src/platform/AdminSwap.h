#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

namespace parlora::platform {

// The swap helper's file name inside a bundle.
inline constexpr char swapHelperName[] = "parlora-swap";

// `path` as one word for the shell: in single quotes, each ' written as '\''. None when the path is
// not UTF-8 text, since a path with its bytes replaced would name another file.
std::optional<QByteArray> shellQuoted(const QByteArray &path);

// What the administrator step works on. Every path is absolute.
struct AdminSwap {
    QByteArray helper; // the swap helper as unpacked in the new bundle
    QByteArray helperSha256; // hex SHA-256 of the helper's bytes in the verified package
    QByteArray newBundle; // the unpacked new bundle, the caller's
    QByteArray bundle; // the bundle it replaces
    QByteArray work; // a name beside the bundle for the folder root makes for itself
    uid_t caller = 0; // the user who unpacked the new bundle
};

// The shell command that puts the new bundle at the bundle's place with administrator rights. The
// new bundle and its helper stay where the caller can change them until root acts, so root trusts
// neither path: it makes the work folder, only its own, copies the helper into it and runs the
// copy only when its SHA-256 is the one this command names; the helper takes the new bundle
// into the work folder before it looks at it (see src/updater/swap/main.cpp). The work folder is
// removed unless it holds the only copy of the old bundle. Ends with status 0 exactly when the new
// bundle is in place, 3 when the old one was left in "<work>/old". None when a path cannot be
// quoted.
std::optional<QByteArray> adminSwapCommand(const AdminSwap &swap);

// Whether the program is quitting, asked from a worker thread.
using Cancelled = std::function<bool()>;

// Runs a shell command as root after the system has asked for an administrator's password,
// blocking until it ends; a failure (no way to ask, refused, a status other than 0) with its text.
Result<Done, QString> runAsAdministrator(const QByteArray &command, const Cancelled &cancelled);
// The same through `launcher`, a program that takes the command to run as root as pkexec does.
Result<Done, QString> runAsAdministratorWith(
    const QString &launcher, const QByteArray &command, const Cancelled &cancelled);

} // namespace parlora::platform
