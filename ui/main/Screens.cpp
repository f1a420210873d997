#include "ui/main/Screens.h"

#include "ui/main/MainPages.h"
#include "ui/main/dictionary/DictionaryScreen.h"
#include "ui/main/privacy/PrivacySettingsPage.h"

namespace parlora {

QObject *createScreen(const QString &screen, const ScreenContext &context, QObject *parent)
{
    if (screen == main_pages::dictionary)
        return new DictionaryScreen({ context.client, context.signOut }, parent);
    if (screen == main_pages::privacySettings)
        return new PrivacySettingsPage(
            { context.client, context.deletions, context.signOut, context.openPage }, parent);
    return nullptr;
}

} // namespace parlora
