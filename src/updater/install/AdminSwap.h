#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace parlora::updater {

// The swap helper's file name inside a bundle.
inline constexpr char swapHelperName[] = "parlora-swap";

// `path` as one word for the shell: in single quotes, each ' written as '\''. None when the path is
// not UTF-8 text, since a path with its bytes replaced would name another file.
std::optional<QByteArray> shellQuoted(const QByteArray &path);

// The shell command that puts the new bundle at `bundle` with administrator rights: it gives the
// new bundle to root without group or other write bits, lets `helper` swap the two in one rename,
// and else moves them (the old bundle to `oldBundle`, put back when the second move fails). It
// ends with status 0 exactly when the new bundle is in place. None when a path cannot be quoted.
std::optional<QByteArray> adminSwapCommand(
    const QByteArray &helper, const QByteArray &newBundle, const QByteArray &bundle, const QByteArray &oldBundle);

// Runs a shell command as root after the system has asked for an administrator's password,
// blocking until it ends; a failure (no way to ask, refused, a status other than 0) with its text.
Result<Done, QString> runAsAdministrator(const QByteArray &command);

} // namespace parlora::updater
