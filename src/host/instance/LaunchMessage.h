#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlora::host {

// What a later launch of the program tells the running copy.
struct LaunchMessage {
    QString workingDirectory;
    QStringList arguments; // program path first
};

// The bytes a later launch sends: the working directory, two NUL bytes, then the arguments
// joined by one NUL byte. Inputs are raw bytes from the system; anything that is not UTF-8
// becomes U+FFFD.
QByteArray encodeLaunchMessage(const QByteArray &workingDirectory, const QByteArrayList &arguments);

// Reads what a later launch sent; without the two NUL bytes, the working directory and the
// arguments are empty. Nothing when the bytes are not UTF-8.
std::optional<LaunchMessage> parseLaunchMessage(const QByteArray &bytes);

} // namespace parlora::host

Q_DECLARE_METATYPE(parlora::host::LaunchMessage)
