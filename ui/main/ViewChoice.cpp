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

QString viewFileOf(MainView view)
{
    switch (view) {
    case MainView::nothing:
        break;
    case MainView::document:
        return QStringLiteral("documents/DocumentView.qml");
    case MainView::signedIn:
        return QStringLiteral("SignedInView.qml");
    case MainView::signedOut:
        return QStringLiteral("signin/SignInCard.qml");
    }
    return {};
}

} // namespace parlora
