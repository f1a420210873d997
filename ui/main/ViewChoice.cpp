#include "ui/main/ViewChoice.h"

#include "ui/main/MainPages.h"

namespace parlora {

MainView chooseView(bool startedUp, const QString &openPage, bool hasToken)
{
    if (!startedUp)
        return MainView::nothing;
    if (main_pages::documents.contains(openPage))
        return MainView::document;
    return hasToken ? MainView::signedIn : MainView::signedOut;
}

} // namespace parlora
