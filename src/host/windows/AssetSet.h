#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <functional>

namespace parlora::host {

// The pages' file type, and the main window's page that answers any path not in the set.
inline constexpr QLatin1String pageExtension(".qml");
inline constexpr QLatin1String mainPage("index.qml");

// The asset key that serves a page's request path: the query and fragment are dropped and one
// leading "/" stripped; then the path itself, the path with the page extension, or the path's
// folder index page, whichever `contains` first; else the main page, so a lookup never fails. A
// path with a ".." segment is the main page too: no lookup leaves the asset root.
QString resolveAsset(QStringView requestPath, const std::function<bool(const QString &key)> &contains);

// The UI files compiled into the program (Qt resources under ui/assets). Nothing is read from disk.
class AssetSet
{
public:
    bool contains(const QString &key) const;
    QString resolve(QStringView requestPath) const;

    // Where an asset's bytes are, for Qt's file and URL readers.
    QString filePath(const QString &key) const;
    QUrl url(const QString &key) const;

    // The program's application icon, an SVG.
    QString appIconPath() const;
};

} // namespace parlora::host
