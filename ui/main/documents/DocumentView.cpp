/*
 * Turns a page id into values for QML. The lookup happens once, in the constructor, and the
 * getters then read the shared document without copying it whole or changing it.
 */
#include "ui/main/documents/DocumentView.h"

#include "ui/main/documents/Documents.h"

#include <QVariantMap>

namespace parlora {

namespace {

// The keys must match the names the QML delegate uses. A section without a link gets two empty
// strings, so a delegate can test linkPage.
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

DocumentView::DocumentView(const QString &pageId, QObject *parent) : QObject(parent), m_document(findDocument(pageId))
{ }

QString DocumentView::title() const
{
    return m_document ? m_document->title : QString();
}

QString DocumentView::updated() const
{
    return m_document ? lastUpdatedLine() : QString();
}

QString DocumentView::intro() const
{
    return m_document ? m_document->intro : QString();
}

// Builds a new list on each call, in document order.
QVariantList DocumentView::sections() const
{
    QVariantList list;
    if (!m_document)
        return list;
    for (const DocumentSection &section : m_document->sections)
        list.append(sectionMap(section));
    return list;
}

} // namespace parlora
