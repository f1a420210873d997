/*
 * Picks the window's view from three facts and names its QML file.
 */
#include "ui/main/ViewChoice.h"

#include "ui/main/MainPages.h"

namespace parlora {

MainView chooseView(bool startedUp, const QString &openPage, bool hasToken)
{
    if (!startedUp)
        return MainView::Nothing;
    // Asked before the token, so `terms` opens signed in or out; `privacy-settings` is no document
    // and leaves the choice to the token.
    if (main_pages::documents.contains(openPage))
        return MainView::Document;
    return hasToken ? MainView::SignedIn : MainView::SignedOut;
}

QString viewFileOf(MainView view)
{
    switch (view) {
    case MainView::Nothing:
        break;
    case MainView::Document:
        return QStringLiteral("documents/DocumentView.qml");
    case MainView::SignedIn:
        return QStringLiteral("SignedInView.qml");
    case MainView::SignedOut:
        return QStringLiteral("signin/SignInCard.qml");
    }
    return {};
}

} // namespace parlora
