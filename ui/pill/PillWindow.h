#pragma once

#include "ui/pill/DictationController.h"

#include <QObject>

#include <memory>

namespace parlora {

class HttpTransport;
class CuePlayer;
class KeptClipStore;
class Microphones;
class PillHost;
class SettingsStore;

// The pill window's logic: the dictation controller, for the token stored when each dictation
// starts, reaching the host through the window's PillHost.
class PillWindow final : public QObject
{
    Q_OBJECT

public:
    struct Shared {
        SettingsStore &store;
        KeptClipStore &keptClips;
        Microphones &microphones;
        CuePlayer &cues;
        std::shared_ptr<HttpTransport> transport;
    };

    PillWindow(PillHost &host, Shared shared);

private:
    DictationController m_controller;
};

} // namespace parlora
