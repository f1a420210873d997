#pragma once

#include "ui/main/documents/Document.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace parlora {

// The document view: one document, made for its page id; everything is empty for an id that names
// no document. "← Back" and the sections' links go to the shell's showPage.
class DocumentView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the shell")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString updated READ updated CONSTANT)
    Q_PROPERTY(QString intro READ intro CONSTANT)
    // Maps with heading, paragraphs, bullets, linkPage and linkLabel, for a Repeater.
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)

public:
    explicit DocumentView(const QString &pageId, QObject *parent = nullptr);

    QString title() const;
    QString updated() const;
    QString intro() const;
    QVariantList sections() const;

private:
    const Document *m_document;
};

} // namespace parlora
