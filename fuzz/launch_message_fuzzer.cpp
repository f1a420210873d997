#include "fuzz/FuzzSupport.h"
#include "src/host/instance/LaunchMessage.h"

using namespace parlora;

// Any bytes on the single-instance socket: a message that holds the separator is read so that
// sending it again gives the same bytes, so nothing of the working directory or the arguments is
// lost or changed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto message = host::parseLaunchMessage(bytes);
    if (!message || !bytes.contains(QByteArray(2, '\0')))
        return 0;
    QByteArrayList arguments;
    for (const QString &argument : message->arguments)
        arguments.append(argument.toUtf8());
    fuzz::require(host::encodeLaunchMessage(message->workingDirectory.toUtf8(), arguments) == bytes,
        "a message reads back as the bytes that were sent");
    return 0;
}
