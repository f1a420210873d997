#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlora {

struct DocumentLink {
    QString pageId;
    QString label;
};

// Shown in this order: heading, paragraphs, bullets, link.
struct DocumentSection {
    QString heading;
    QStringList paragraphs {};
    QStringList bullets {};
    std::optional<DocumentLink> link {};
};

struct Document {
    QString title;
    QString intro;
    QList<DocumentSection> sections;
};

} // namespace parlora
