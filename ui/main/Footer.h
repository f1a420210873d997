#pragma once

#include <QList>
#include <QString>

namespace parlora {

// A link-styled button that opens a page.
struct PageLink {
    QString label;
    QString page;

    bool operator==(const PageLink &) const = default;
};

// Shown in both views and on document pages.
QString footerNotice();

// "Privacy Settings" only while someone is signed in, document pages included.
QList<PageLink> footerLinks(bool signedIn);

} // namespace parlora
