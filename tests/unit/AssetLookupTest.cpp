/*
 * Checks how a requested path becomes the name of a UI asset. The first test gives resolveAsset()
 * a made-up set of names through a predicate, so it needs no real resources; the second asks the
 * real AssetSet for the page of every window in windowTable().
 */
#include "src/host/windows/AssetSet.h"
#include "src/host/windows/WindowTable.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace parlora::host;

TEST(AssetLookup, ServesThePathItsPageOrItsFolderIndexElseTheMainPage)
{
    // "../outside.qml" stands for a resource beside the asset root, such as Qt's own.
    const QSet<QString> set { "index.qml", "pill.qml", "guide/index.qml", "icons/parlora.svg", "../outside.qml" };
    const auto contains = [&set](const QString &key) { return set.contains(key); };
    const std::vector<std::pair<QString, QString>> cases {
        { "/pill", "pill.qml" }, // the page extension appended
        { "/pill.qml", "pill.qml" }, { "pill", "pill.qml" }, { "/pill?from=tray#status", "pill.qml" },
        { "/guide", "guide/index.qml" }, { "/icons/parlora.svg", "icons/parlora.svg" }, { "", "index.qml" },
        { "/", "index.qml" }, { "/index", "index.qml" }, { "/assets/app-misspelt.js", "index.qml" },
        { "//pill", "index.qml" }, // only one leading slash is stripped
        { "/guide/", "index.qml" }, { "/../outside", "index.qml" }, // nothing above the root
    };
    // The set does hold "../outside.qml", so "/../outside" ends at the main page because the
    // lookup refuses to climb, not because the file is absent.
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(resolveAsset(path, contains), expected) << "for " << path.toStdString();
}

TEST(AssetSet, HoldsEveryWindowsPageAndTheApplicationIcon)
{
    const AssetSet assets;
    for (const WindowDefinition &window : windowTable()) {
        EXPECT_TRUE(assets.contains(window.page)) << window.label.toStdString();
        // A missing page would resolve to index.qml instead, so equality shows that the window
        // gets its own page.
        EXPECT_EQ(assets.resolve(u'/' + window.page), window.page);
    }
    EXPECT_TRUE(QFile::exists(assets.appIconPath()));
    EXPECT_EQ(assets.resolve(u"/no-such-page"), "index.qml");
    EXPECT_EQ(assets.url("pill.qml").toString(), "qrc:/parlora/ui/pill.qml");
}
