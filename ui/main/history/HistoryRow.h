#pragma once

#include "ui/core/service/Records.h"
#include "ui/main/history/HistoryTexts.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace parlora {

class HistoryScreen;

// One entry of the history list with its card, play button and error, as its row shows them.
class HistoryRow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the history screen")
    Q_PROPERTY(QString id READ id CONSTANT)
    // The dictation's text, or "(no speech)" when it is empty.
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QString meta READ meta CONSTANT)
    // A failed entry shows its badge and failure text, and cannot be copied.
    Q_PROPERTY(bool failed READ failed CONSTANT)
    Q_PROPERTY(QString badge READ badge CONSTANT)
    Q_PROPERTY(QString failureText READ failureText CONSTANT)
    Q_PROPERTY(bool hasAudio READ hasAudio CONSTANT)
    // "m:ss", or empty when the service gave no length.
    Q_PROPERTY(QString length READ length CONSTANT)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool fetching READ fetching NOTIFY changed)
    Q_PROPERTY(QString playSymbol READ playSymbol NOTIFY changed)
    Q_PROPERTY(QString playLabel READ playLabel NOTIFY changed)
    // The failure of this entry's last playback; empty for none.
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    HistoryRow(HistoryEntry entry, HistoryScreen &screen);

    QString id() const { return m_entry.id; }
    QString text() const;
    QString meta() const { return m_meta; }
    bool failed() const { return m_failure.has_value(); }
    QString badge() const;
    QString failureText() const;
    bool hasAudio() const { return m_entry.hasAudio; }
    QString length() const;
    bool playing() const;
    bool fetching() const;
    QString playSymbol() const;
    QString playLabel() const;
    QString error() const;

    // Copies the entry's text; does nothing for a failed entry.
    Q_INVOKABLE void copy();
    // Plays the recording, or pauses it while it plays.
    Q_INVOKABLE void play();

signals:
    void changed();

private:
    HistoryEntry m_entry;
    QString m_meta;
    std::optional<FailureMark> m_failure;
    HistoryScreen &m_screen;
};

} // namespace parlora
