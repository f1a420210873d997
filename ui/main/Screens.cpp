#include "ui/main/Screens.h"

#include "ui/main/MainPages.h"
#include "ui/main/record/RecordScreen.h"

namespace parlora {

QObject *createScreen(const QString &screen, const ScreenContext &context, QObject *parent)
{
    if (screen == main_pages::record)
        return new RecordScreen({ context }, parent);
    return nullptr;
}

} // namespace parlora
