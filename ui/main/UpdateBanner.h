#pragma once

#include "ui/main/DesktopAdapter.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace parlora {

// The one-line notice of a pending update above the signed-in and the signed-out view, with
// its "Restart to update" button. Made afresh with each view; asks for the pending version when
// made and follows announced ones for as long as it lives.
class UpdateBanner : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the shell")
    // Takes no room while false.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString sentence READ sentence NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(bool installing READ installing NOTIFY changed)

public:
    explicit UpdateBanner(DesktopUpdates &updates, QObject *parent = nullptr);

    bool shown() const { return !m_version.isEmpty(); }
    QString sentence() const;
    QString buttonText() const;
    bool installing() const { return m_installing; }

    Q_INVOKABLE void install();

signals:
    void changed();

private:
    void showVersion(const QString &version);

    DesktopUpdates &m_updates;
    QString m_version;
    bool m_installing = false;
    bool m_installFailed = false;
};

} // namespace parlora
