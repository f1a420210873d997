/*
 * Opens the chosen microphone, or the system's default when none is chosen or the chosen one is
 * missing, and announces changes in the list of inputs. The choice is asked for at each request,
 * so a new one applies to the next recording.
 */
#include "ui/core/audio/Microphones.h"

#include "ui/core/audio/Logging.h"
#include "ui/core/audio/SystemMicrophone.h"

#include <QMediaDevices>
#include <QPointer>

namespace parlora {

QString defaultMicrophoneNote()
{
    return QStringLiteral("chosen microphone missing, using the default");
}

Microphones::Microphones(std::function<QByteArray()> chosen) : m_chosen(std::move(chosen)), m_told(inputs())
{
    // A change event may come before Qt's device list shows it, so the list is compared every 100
    // ms, up to 20 times or about 2 seconds. Another event starts the count afresh.
    m_recheck.setInterval(100);
    connect(&m_changes, &InputChanges::changed, this, [this] {
        m_rechecksLeft = 20;
        m_recheck.start();
    });
    connect(&m_recheck, &QTimer::timeout, this, &Microphones::followInputs);
}

void Microphones::followInputs()
{
    QList<Input> now = inputs();
    if (now != m_told) {
        m_told = std::move(now);
        m_recheck.stop();
        emit inputsChanged();
    } else if (--m_rechecksLeft <= 0) {
        m_recheck.stop();
    }
}

QList<Microphones::Input> Microphones::inputs() const
{
    QList<Input> inputs;
    for (const QAudioDevice &device : QMediaDevices::audioInputs())
        inputs.append({ device.id(), device.description() });
    return inputs;
}

GetStream Microphones::request(std::function<void()> fellBack)
{
    return [self = QPointer(this), fellBack = std::move(fellBack)](StreamReply done) {
        // The request may outlive this object; it then records from the default microphone.
        if (self)
            self->open(std::move(done), fellBack);
        else
            requestSystemMicrophone(std::move(done));
    };
}

void Microphones::open(StreamReply done, const std::function<void()> &fellBack)
{
    const QByteArray chosen = m_chosen();
    if (chosen.isEmpty()) {
        requestSystemMicrophone(std::move(done));
        return;
    }
    for (const QAudioDevice &device : QMediaDevices::audioInputs()) {
        if (device.id() != chosen)
            continue;
        // Forgets the earlier report, so the device is reported again if it goes missing later.
        m_reportedMissing.clear();
        openMicrophone(device, std::move(done));
        return;
    }
    qCInfo(lcAudio) << "the chosen microphone" << chosen << "is missing: recording from the default";
    // Calls fellBack once per missing device, not at every recording.
    if (m_reportedMissing != chosen) {
        m_reportedMissing = chosen;
        if (fellBack)
            fellBack();
    }
    requestSystemMicrophone(std::move(done));
}

} // namespace parlora
