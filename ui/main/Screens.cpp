#include "ui/main/Screens.h"

namespace parlora {

QObject *createScreen(const QString &, const ScreenContext &, QObject *)
{
    return nullptr;
}

} // namespace parlora
