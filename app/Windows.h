#pragma once

#include "app/MainWindowHost.h"
#include "app/PillWindowHost.h"
#include "ui/core/audio/CuePlayer.h"
#include "ui/core/audio/Microphones.h"
#include "ui/main/MainWindow.h"
#include "ui/pill/PillWindow.h"

#include <QObject>

#include <memory>

namespace parlora {
class AppearanceSource;
class HttpTransport;
class KeptClipStore;
class SettingsStore;
} // namespace parlora

namespace parlora::app {

class Host;

// The two windows' logic joined to the host: each window's host, and the window's logic on it.
// What one window tells the other goes through here, delivered later on the same thread.
class Windows final : public QObject
{
    Q_OBJECT

public:
    struct Shared {
        SettingsStore &store;
        KeptClipStore &keptClips;
        std::shared_ptr<HttpTransport> transport;
        AppearanceSource &appearance;
    };

    Windows(Host &host, Shared shared);

private:
    // What both windows' dictations record from and sound like.
    Microphones m_microphones;
    CuePlayer m_cues;
    // The hosts before the logic that holds references to them, so that they end after it.
    PillWindowHost m_pillHost;
    MainWindowHost m_mainHost;
    PillWindow m_pill;
    MainWindow m_main;
};

} // namespace parlora::app
