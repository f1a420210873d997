#pragma once

#include <QString>

namespace parlora {

enum class MainView {
    nothing, // start-up is not done
    document, // a document page over the footer
    signedIn, // header, banner, tab bar, content, footer
    signedOut, // banner, sign-in card, footer
};

// What the main window shows; the first rule that matches wins.
MainView chooseView(bool startedUp, const QString &openPage, bool hasToken);

// The QML view that shows `view`, under ui/assets/main/; empty for nothing.
QString viewFileOf(MainView view);

} // namespace parlora
