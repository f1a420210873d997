#pragma once

#include "ui/core/service/Records.h"
#include "ui/main/DesktopAdapter.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace parlora {

class ClipTranscriber;

// A kept clip as the card lists it.
struct KeptClipRow {
    Q_GADGET
    QML_VALUE_TYPE(keptClipRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    // "m:ss"
    Q_PROPERTY(QString length MEMBER length CONSTANT)
    // The system's date and time.
    Q_PROPERTY(QString recordedAt MEMBER recordedAt CONSTANT)
    // On its way to the service.
    Q_PROPERTY(bool busy MEMBER busy CONSTANT)

public:
    QString id;
    QString length;
    QString recordedAt;
    bool busy = false;

    bool operator==(const KeptClipRow &) const = default;
};

// The record screen's "Not sent yet" card: the signed-in account's kept clips, each with its
// "Send again". Reads the folder afresh whenever a clip is kept, removed or starts or stops
// sending, in this window or in the pill's.
class KeptClipsCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the record screen")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // Newest first.
    Q_PROPERTY(QList<parlora::KeptClipRow> clips READ clips NOTIFY changed)

public:
    struct Dependencies {
        DesktopAdapter &adapter;
        ClipTranscriber &transcriber;
        // The accountKey() of the signed-in session.
        QString account;
        // Sends a kept clip again; the transcriber says when it is on its way.
        std::function<void(const QString &id, const AudioData &audio)> send;
    };

    explicit KeptClipsCard(Dependencies dependencies, QObject *parent = nullptr);

    bool shown() const { return !m_clips.isEmpty(); }
    QList<KeptClipRow> clips() const { return m_clips; }

    // Does nothing while that clip is sending.
    Q_INVOKABLE void sendAgain(const QString &id);

signals:
    void changed();

private:
    void reload();

    Dependencies m_dependencies;
    QList<KeptClipRow> m_clips;
};

} // namespace parlora
