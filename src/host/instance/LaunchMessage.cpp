#include "src/host/instance/LaunchMessage.h"

#include <QStringDecoder>

namespace parlora::host {
namespace {

constexpr char nul = '\0';
const QByteArray separator(2, nul);

// Stateless: a sequence cut off at the end is an error too, not something to wait for. Qt drops a
// byte order mark at the start unless told to keep it, and it belongs to the name that starts with it.
QStringDecoder utf8Decoder()
{
    return QStringDecoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
}

QByteArray validUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder = utf8Decoder();
    const QString text = decoder(bytes);
    return text.toUtf8();
}

} // namespace

QByteArray encodeLaunchMessage(const QByteArray &workingDirectory, const QByteArrayList &arguments)
{
    QByteArrayList cleanArguments;
    cleanArguments.reserve(arguments.size());
    for (const QByteArray &argument : arguments)
        cleanArguments.append(validUtf8(argument));
    return validUtf8(workingDirectory) + separator + cleanArguments.join(nul);
}

std::optional<LaunchMessage> parseLaunchMessage(const QByteArray &bytes)
{
    QStringDecoder decoder = utf8Decoder();
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;

    LaunchMessage message;
    const qsizetype split = text.indexOf(QString(2, QChar(nul)));
    if (split < 0)
        return message;
    message.workingDirectory = text.left(split);
    const QString arguments = text.mid(split + 2);
    if (!arguments.isEmpty())
        message.arguments = arguments.split(QChar(nul));
    return message;
}

} // namespace parlora::host
