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

QString viewName(MainView view)
{
    switch (view) {
    case MainView::nothing:
        return {};
    case MainView::document:
        return QStringLiteral("document");
    case MainView::signedIn:
        return QStringLiteral("signed-in");
    case MainView::signedOut:
        return QStringLiteral("signed-out");
    }
    return {};
}

} // namespace parlora
