#pragma once

#include "ui/main/documents/Document.h"

#include <QDate>

namespace parlora {

// The document shown on a document page, or none for any other page id.
const Document *findDocument(const QString &pageId);

// One date for all three documents.
QDate documentsLastUpdated();
// "Last updated: " and the date in English, whatever the system's locale.
QString lastUpdatedLine();

} // namespace parlora
