#include "fuzz/FuzzSupport.h"
#include "src/host/windows/AssetSet.h"

#include <QDir>

using namespace parlora;

// Any page path: the asset it resolves to lies inside the asset root, both as the file Qt reads
// and as the qrc: URL a window loads (whose path Qt decodes before it reads the file).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const host::AssetSet assets;
    static const QString root = QDir::cleanPath(assets.filePath(QString())) + u'/';
    const QString key
        = assets.resolve(QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    fuzz::require(QDir::cleanPath(assets.filePath(key)).startsWith(root), "the asset's file is inside the asset root");
    fuzz::require(
        QDir::cleanPath(u':' + assets.url(key).path()).startsWith(root), "the asset's URL is inside the asset root");
    return 0;
}
