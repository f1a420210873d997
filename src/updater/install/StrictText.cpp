#include "src/updater/install/StrictText.h"

#include <QStringDecoder>

namespace parlora::updater {

Result<QByteArray, QString> decodeBase64Strict(QByteArrayView text)
{
    // Qt accepts a missing padding; the standard encoding always pads to whole groups of four.
    auto decoded = QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || text.size() % 4 != 0)
        return err(QStringLiteral("the text is not valid base64"));
    return std::move(*decoded);
}

Result<QString, QString> decodeUtf8Strict(QByteArrayView bytes)
{
    // A leading byte-order mark is kept as text, not dropped.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return err(QStringLiteral("the bytes are not valid UTF-8"));
    return text;
}

} // namespace parlora::updater
