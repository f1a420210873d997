#pragma once

#include "ui/core/service/Records.h"
#include "ui/main/DesktopAdapter.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace parlora {

class ClipTranscriber;

// The record screen's "Not sent yet" card: the signed-in account's kept clips, each with its
// "Send again". Reads the folder afresh whenever a clip is kept, removed or starts or stops
// sending, in this window or in the pill's.
class KeptClipsCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the record screen")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // Newest first, each: {id, length ("m:ss"), recordedAt (the system's date and time), busy}.
    Q_PROPERTY(QVariantList clips READ clips NOTIFY changed)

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
    QVariantList clips() const { return m_clips; }

    // Does nothing while that clip is sending.
    Q_INVOKABLE void sendAgain(const QString &id);

signals:
    void changed();

private:
    void reload();

    Dependencies m_dependencies;
    QVariantList m_clips;
};

} // namespace parlora
