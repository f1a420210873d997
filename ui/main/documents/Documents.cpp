/*
 * Owns the documents and their shared date, and maps page ids to them.
 */
#include "ui/main/documents/Documents.h"

#include "ui/main/MainPages.h"
#include "ui/main/documents/DocumentTexts.h"

#include <QLocale>

namespace parlora {

const Document *findDocument(const QString &pageId)
{
    // The first call builds all three, whatever the id, and later calls reuse them. Callers may
    // keep the returned pointer, as these objects are not rebuilt.
    static const Document terms = document_texts::termsOfService();
    static const Document privacy = document_texts::privacyPolicy();
    static const Document deleteAccount = document_texts::deleteAccount();
    if (pageId == main_pages::terms)
        return &terms;
    if (pageId == main_pages::privacy)
        return &privacy;
    if (pageId == main_pages::deleteAccount)
        return &deleteAccount;
    return nullptr;
}

QDate documentsLastUpdated()
{
    return { 2026, 12, 16 };
}

QString lastUpdatedLine()
{
    // The day has no leading zero: 5, not 05.
    return QStringLiteral("Last updated: ") + QLocale::c().toString(documentsLastUpdated(), u"MMMM d, yyyy");
}

} // namespace parlora
