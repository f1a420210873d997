#pragma once

#include "ui/core/service/ServiceClient.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace parlora {

// The dictionary tab: the user's terms, one per line, loaded when the screen is made and saved as
// typed.
class DictionaryScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the shell")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    struct Dependencies {
        ServiceClient client;
        // For a call that fails as unauthorized.
        std::function<void()> signOut;
    };

    explicit DictionaryScreen(Dependencies dependencies, QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool loaded() const { return m_loaded; }
    bool saving() const { return m_saving; }
    bool canSave() const { return m_loaded && !m_saving; }
    QString saveLabel() const;
    QString message() const { return m_message; }

    // Sends every line as typed, empty ones too: the service cleans the list.
    Q_INVOKABLE void save();

signals:
    void changed();

private:
    void show(const Dictionary &dictionary);
    void fail(const ApiError &error);

    Dependencies m_dependencies;
    QString m_text;
    bool m_loaded = false;
    bool m_saving = false;
    QString m_message;
};

} // namespace parlora
