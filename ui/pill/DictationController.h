#pragma once

#include "base/Eventual.h"
#include "ui/core/recording/RecordingSession.h"
#include "ui/core/service/ServiceClient.h"
#include "ui/core/settings/DictationOptions.h"
#include "ui/pill/GestureTracker.h"
#include "ui/pill/PillHost.h"
#include "ui/pill/PillStatus.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace parlora {

class SettingsStore;

// The pill window's logic: turns shortcut presses into dictations (record, transcribe, paste),
// shows their status on the pill, and takes up the shortcut the main window chooses.
class DictationController : public QObject
{
    Q_OBJECT

public:
    // A service client for the stored token, or none when signed out.
    using GetApi = std::function<std::optional<ServiceClient>()>;
    using CreateSession = std::function<std::unique_ptr<RecordingSession>(SessionOptions)>;

    struct Dependencies {
        PillHost &host;
        const SettingsStore &store;
        GetApi getApi;
        // createSession() with the system's microphone when empty.
        CreateSession createSession;
        // A monotonic clock when empty.
        GestureTracker::Clock clock;
    };

    explicit DictationController(Dependencies dependencies);
    ~DictationController() override;

    // Takes up the stored shortcut now and whenever the main window changes it.
    void start();

    // Registers `accelerator` for dictation in place of the current one; yields false (taken) when
    // that fails, the current one then kept.
    void setShortcut(const QString &accelerator, std::function<void(bool ok)> done);

    void onShortcut(PillHost::KeyState state);
    void cancel();

    DictationPhase phase() const { return m_phase; }

private:
    using StartRun = Eventual<bool>;

    void begin();
    void startSteps(const std::shared_ptr<StartRun> &run);
    void stop();
    void paste(quint64 dictation, const QString &text);
    void takeUpShortcut();

    void show(const PillStatus &status);
    void finish(const PillStatus &status);
    void fail(const Error &error);
    void releaseCancelKey();
    bool isCurrent(quint64 dictation) const { return m_session && dictation == m_dictation; }
    void setSession(std::unique_ptr<RecordingSession> session);
    PillHost::ShortcutHandler dictationHandler();

    PillHost &m_host;
    const SettingsStore &m_store;
    GetApi m_getApi;
    CreateSession m_createSession;
    GestureTracker m_gestures;

    DictationPhase m_phase = DictationPhase::idle;
    std::unique_ptr<RecordingSession> m_session;
    quint64 m_dictation = 0; // changes with every change of m_session
    std::shared_ptr<StartRun> m_startRun;
    std::optional<QString> m_shortcut;
    bool m_cancelKeyHeld = false;
    QTimer m_hideTimer;
    // Asked once for the pill's lifetime; none when the request failed.
    std::shared_ptr<Eventual<std::optional<LanguageCatalog>>> m_catalog;
};

} // namespace parlora
