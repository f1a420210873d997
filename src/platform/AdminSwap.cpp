/*
 * Quotes a path for the shell, refusing one that is not valid UTF-8 or holds a NUL byte, which no
 * command argument can carry.
 */
#include "src/platform/AdminSwap.h"

#include <QStringDecoder>

namespace parlora::platform {

std::optional<QByteArray> shellQuoted(const QByteArray &path)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(path);
    if (utf8.hasError() || path.contains('\0'))
        return std::nullopt;
    QByteArray quoted = text.toUtf8();
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

} // namespace parlora::platform
