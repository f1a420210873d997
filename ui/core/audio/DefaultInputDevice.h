#pragma once

#include <QAudioDevice>

#include <functional>

namespace parlora {

// Finds the system's default input device and hands it to `done` on the calling thread (a null
// device when there is none). Qt 6.4's QMediaDevices::defaultAudioInput() is not the system's
// choice under PulseAudio, hence a backend per sound system.
void findDefaultInputDevice(std::function<void(QAudioDevice)> done);

} // namespace parlora
