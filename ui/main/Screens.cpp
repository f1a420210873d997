/*
 * Holds the table of the signed-in view's screens and the look-ups over it. The shell finds a row
 * by name, gives its view file to QML and calls its `create` with a context and itself as parent.
 * A new screen needs a row here, and the order of the rows is the order of the tabs.
 */
#include "ui/main/Screens.h"

#include "ui/main/MainPages.h"
#include "ui/main/dictionary/DictionaryScreen.h"
#include "ui/main/history/HistoryScreen.h"
#include "ui/main/privacy/PrivacySettingsScreen.h"
#include "ui/main/record/RecordScreen.h"

#include <algorithm>

namespace parlora {

const QList<Screen> &screens()
{
    static const QList<Screen> all {
        { main_pages::record, QStringLiteral("Record"), QStringLiteral("record/RecordScreen.qml"),
            [](const ScreenContext &context, QObject *parent) { return new RecordScreen({ context }, parent); } },
        { main_pages::history, QStringLiteral("History"), QStringLiteral("history/HistoryScreen.qml"),
            [](const ScreenContext &context, QObject *parent) { return new HistoryScreen(context, parent); } },
        { main_pages::dictionary, QStringLiteral("Dictionary"), QStringLiteral("dictionary/DictionaryScreen.qml"),
            [](const ScreenContext &context, QObject *parent) {
                return new DictionaryScreen({ context.client, context.signOut }, parent);
            } },
        { main_pages::privacySettings, {}, QStringLiteral("privacy/PrivacySettingsScreen.qml"),
            [](const ScreenContext &context, QObject *parent) {
                return new PrivacySettingsScreen(
                    { context.client, context.deletions, context.signOut, context.openPage }, parent);
            } },
    };
    return all;
}

// The pointer leads into the static list, which is never changed, so it stays valid while the
// program runs.
const Screen *findScreen(const QString &name)
{
    const auto found = std::find_if(
        screens().cbegin(), screens().cend(), [&name](const Screen &screen) { return screen.name == name; });
    return found == screens().cend() ? nullptr : &*found;
}

// Gives `record`, `history` and `dictionary`; `privacy-settings` has no label, so it cannot be
// selected as a tab.
QStringList tabNames()
{
    QStringList names;
    for (const Screen &screen : screens()) {
        if (!screen.tabLabel.isEmpty())
            names.append(screen.name);
    }
    return names;
}

} // namespace parlora
