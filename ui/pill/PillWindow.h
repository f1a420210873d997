#pragma once

#include "ui/pill/DictationController.h"

#include <QObject>

#include <memory>

namespace parlora {

class HttpTransport;
class KeptClipStore;
class PillHost;
class SettingsStore;

// The pill window's logic: the dictation controller, for the token stored when each dictation
// starts, reaching the host through the window's PillHost.
class PillWindow final : public QObject
{
    Q_OBJECT

public:
    PillWindow(
        PillHost &host, SettingsStore &store, KeptClipStore &keptClips, std::shared_ptr<HttpTransport> transport);

private:
    DictationController m_controller;
};

} // namespace parlora
