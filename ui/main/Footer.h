#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace parlora {

// A link-styled button that opens a page.
struct PageLink {
    Q_GADGET
    QML_VALUE_TYPE(pageLink)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString page MEMBER page CONSTANT)

public:
    QString label;
    QString page;

    bool operator==(const PageLink &) const = default;
};

// Shown in both views and on document pages.
QString footerNotice();

// "Privacy Settings" only while someone is signed in, document pages included.
QList<PageLink> footerLinks(bool signedIn);

} // namespace parlora
