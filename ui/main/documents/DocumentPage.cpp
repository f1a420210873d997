/*
 * Presents one document as read-only values that QML can show. The constructor looks the document
 * up once, and the getters read through that pointer, returning empty values when it is null.
 */
#include "ui/main/documents/DocumentPage.h"

#include "ui/main/documents/Documents.h"

#include <QVariantMap>

namespace parlora {

namespace {

// QML reads the section by these string keys. Both link keys are present even without a link, as
// empty strings.
QVariantMap sectionMap(const DocumentSection &section)
{
    return {
        { QStringLiteral("heading"), section.heading },
        { QStringLiteral("paragraphs"), section.paragraphs },
        { QStringLiteral("bullets"), section.bullets },
        { QStringLiteral("linkPage"), section.link ? section.link->pageId : QString() },
        { QStringLiteral("linkLabel"), section.link ? section.link->label : QString() },
    };
}

} // namespace

DocumentPage::DocumentPage(const QString &pageId, QObject *parent) : QObject(parent), m_document(findDocument(pageId))
{ }

QString DocumentPage::title() const
{
    return m_document ? m_document->title : QString();
}

QString DocumentPage::updated() const
{
    return m_document ? lastUpdatedLine() : QString();
}

QString DocumentPage::intro() const
{
    return m_document ? m_document->intro : QString();
}

QVariantList DocumentPage::sections() const
{
    QVariantList list;
    if (!m_document)
        return list;
    // Keeps the document's order, which the numbered headings rely on.
    for (const DocumentSection &section : m_document->sections)
        list.append(sectionMap(section));
    return list;
}

} // namespace parlora
