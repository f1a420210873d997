/*
 * Supplies the footer's notice and its links, which depend only on whether someone is signed in.
 */
#include "ui/main/Footer.h"

#include "ui/main/MainPages.h"

namespace parlora {

QString footerNotice()
{
    return QStringLiteral("Parlora turns your voice into text through its dictation service. "
                          "Your dictations are handled as the Privacy Policy describes.");
}

QList<PageLink> footerLinks(bool signedIn)
{
    QList<PageLink> links { { QStringLiteral("Terms"), main_pages::terms },
        { QStringLiteral("Privacy"), main_pages::privacy } };
    // Appended last, so the first two links keep their places when the user signs in or out.
    if (signedIn)
        links.append({ QStringLiteral("Privacy Settings"), main_pages::privacySettings });
    return links;
}

} // namespace parlora
