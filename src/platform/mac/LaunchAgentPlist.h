#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace parlora::platform {

// The launch agent property list that makes macOS run `programArguments` (program path first)
// when the user logs in, labelled `label`.
QByteArray launchAgentPlist(const QString &label, const QStringList &programArguments);

} // namespace parlora::platform
