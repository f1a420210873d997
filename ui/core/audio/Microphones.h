#pragma once

#include "ui/core/audio/AudioStream.h"
#include "ui/core/audio/InputChanges.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace parlora {

// The machine's audio inputs and the one the user chose. The list follows devices as they come
// and go; a dictation records from the choice, or from the system's default when the choice is the
// default or is missing. Lives on the application's thread.
class Microphones : public QObject
{
    Q_OBJECT

public:
    struct Input {
        QByteArray id;
        QString description;

        bool operator==(const Input &) const = default;
    };

    // `chosen` reads the stored choice: an input's id, empty for the system's default.
    explicit Microphones(std::function<QByteArray()> chosen);

    QList<Input> inputs() const;

    // Opens the chosen input for one dictation road. A choice that is missing falls back to the
    // default and calls `fellBack`, once for each choice that goes missing, whichever road meets it.
    GetStream request(std::function<void()> fellBack);

signals:
    void inputsChanged();

private:
    void open(StreamReply done, const std::function<void()> &fellBack);
    void followInputs();

    std::function<QByteArray()> m_chosen;
    InputChanges m_changes;
    // Qt learns of a change on its own connection, a moment apart from ours: asked again a few
    // times until its list differs from the one last told.
    QTimer m_recheck;
    int m_rechecksLeft = 0;
    QList<Input> m_told;
    QByteArray m_reportedMissing;
};

// What a listening status says in place of its hint when the default stands in for the choice.
QString defaultMicrophoneNote();

} // namespace parlora
