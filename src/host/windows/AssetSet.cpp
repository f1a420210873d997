/*
 * Maps a page's request path to the key of an embedded UI file, and a key to its resource path or
 * URL. resolveAsset() holds the lookup rules and learns what exists only through `contains`, which
 * AssetSet::resolve() binds to the compiled-in resources.
 */
#include "src/host/windows/AssetSet.h"

#include <QFileInfo>

namespace parlora::host {
namespace {

// ui/assets/CMakeLists.txt embeds the files under this resource prefix.
const QString resourceRoot = QStringLiteral(":/parlora/ui");

QStringView withoutQueryOrFragment(QStringView path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path[i] == u'?' || path[i] == u'#')
            return path.left(i);
    }
    return path;
}

// A ".." segment could climb out of the root to another resource the program holds: Qt's
// libraries bring their own (":/qt-project.org/...").
bool climbs(QStringView path)
{
    // Whole segments are compared: "a/../b" climbs, "a..b" does not.
    for (const QStringView segment : path.tokenize(u'/')) {
        if (segment == u"..")
            return true;
    }
    return false;
}

} // namespace

QString resolveAsset(QStringView requestPath, const std::function<bool(const QString &key)> &contains)
{
    QStringView path = withoutQueryOrFragment(requestPath);
    if (path.startsWith(u'/'))
        path = path.mid(1);
    if (path.isEmpty() || climbs(path))
        return mainPage;
    const QString key = path.toString();
    // The order decides: "settings" is tried as "settings", then "settings.qml", then
    // "settings/index.qml".
    for (const QString &candidate : { key, key + pageExtension, key + QLatin1String("/index") + pageExtension }) {
        if (contains(candidate))
            return candidate;
    }
    return mainPage;
}

bool AssetSet::contains(const QString &key) const
{
    // A folder does not count as an asset, so a path that names one can go on to its index page.
    return QFileInfo(filePath(key)).isFile();
}

QString AssetSet::resolve(QStringView requestPath) const
{
    return resolveAsset(requestPath, [this](const QString &key) { return contains(key); });
}

QString AssetSet::filePath(const QString &key) const
{
    return resourceRoot + u'/' + key;
}

QUrl AssetSet::url(const QString &key) const
{
    // The path already starts with ":/", so the prefix yields "qrc:/parlora/ui/" and the key.
    return QUrl(QStringLiteral("qrc") + filePath(key));
}

QString AssetSet::appIconPath() const
{
    return filePath(QStringLiteral("icons/parlora.svg"));
}

} // namespace parlora::host
