#include "ui/main/Screens.h"

#include "ui/main/MainPages.h"
#include "ui/main/dictionary/DictionaryScreen.h"

namespace parlora {

QObject *createScreen(const QString &screen, const ScreenContext &context, QObject *parent)
{
    if (screen == main_pages::dictionary)
        return new DictionaryScreen({ context.client, context.signOut }, parent);
    return nullptr;
}

} // namespace parlora
