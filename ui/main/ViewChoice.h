#pragma once

#include <QString>

namespace parlora {

enum class MainView {
    Nothing, // start-up is not done
    Document, // a document page over the footer
    SignedIn, // header, banner, tab bar, content, footer
    SignedOut, // banner, sign-in card, footer
};

// What the main window shows; the first rule that matches wins.
MainView chooseView(bool startedUp, const QString &openPage, bool hasToken);

// The QML view that shows `view`, under ui/assets/main/; empty for nothing.
QString viewFileOf(MainView view);

} // namespace parlora
