#include "ui/main/Screens.h"

#include "ui/main/MainPages.h"
#include "ui/main/dictionary/DictionaryScreen.h"
#include "ui/main/history/HistoryScreen.h"
#include "ui/main/privacy/PrivacySettingsScreen.h"
#include "ui/main/record/RecordScreen.h"

namespace parlora {

QObject *createScreen(const QString &screen, const ScreenContext &context, QObject *parent)
{
    if (screen == main_pages::record)
        return new RecordScreen({ context }, parent);
    if (screen == main_pages::history)
        return new HistoryScreen(context, parent);
    if (screen == main_pages::dictionary)
        return new DictionaryScreen({ context.client, context.signOut }, parent);
    if (screen == main_pages::privacySettings)
        return new PrivacySettingsScreen(
            { context.client, context.deletions, context.signOut, context.openPage }, parent);
    return nullptr;
}

} // namespace parlora
