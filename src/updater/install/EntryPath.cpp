/*
 * Finds an entry's place in the new bundle by walking its path components once and dropping the
 * first real one, whatever its name.
 */
#include "src/updater/install/EntryPath.h"

#include <QByteArrayList>

namespace parlora::updater {

std::optional<QByteArray> placeInBundle(QByteArrayView archivePath)
{
    if (archivePath.startsWith('/') || archivePath.contains('\0'))
        return std::nullopt;
    QByteArray place;
    bool topDropped = false;
    // "./App/Contents//x" splits into ".", "App", "Contents", "" and "x", and gives "Contents/x".
    for (const QByteArray &component : archivePath.toByteArray().split('/')) {
        if (component.isEmpty() || component == ".")
            continue;
        if (component == "..")
            return std::nullopt;
        if (!topDropped) {
            topDropped = true;
            continue;
        }
        if (!place.isEmpty())
            place += '/';
        place += component;
    }
    return place;
}

} // namespace parlora::updater
