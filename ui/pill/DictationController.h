#pragma once

#include "base/DictationAction.h"
#include "base/Eventual.h"
#include "ui/core/recording/RecordingSession.h"
#include "ui/core/service/ServiceClient.h"
#include "ui/core/settings/DictationOptions.h"
#include "ui/core/settings/Preferences.h"
#include "ui/pill/CancelKey.h"
#include "ui/pill/DictationShortcut.h"
#include "ui/pill/GestureTracker.h"
#include "ui/pill/PillDisplay.h"
#include "ui/pill/PillHost.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace parlora {

class KeptClipStore;
class CuePlayer;
class Microphones;
class SettingsStore;

// The pill window's logic: turns shortcut presses into dictations (record, transcribe, paste)
// and shows their status on the pill.
class DictationController : public QObject
{
    Q_OBJECT

public:
    // A service client for the stored token with the accountKey() of that token.
    struct SignedIn {
        ServiceClient client;
        QString account;
    };
    // The session of the stored token, or none when signed out.
    using GetApi = std::function<std::optional<SignedIn>()>;
    using CreateSession = std::function<std::unique_ptr<RecordingSession>(SessionOptions)>;

    struct Dependencies {
        PillHost &host;
        SettingsStore &store;
        GetApi getApi;
        // createSession() with the system's microphone when empty.
        CreateSession createSession;
        // Where a clip that failed to go through is kept; none keeps nothing.
        KeptClipStore *keptClips = nullptr;
        // The inputs and the user's choice; the system's default when none.
        Microphones *microphones = nullptr;
        // Sounds at the start, the insertion and a failure; none plays nothing.
        CuePlayer *cues = nullptr;
    };

    explicit DictationController(Dependencies dependencies);
    ~DictationController() override;

    // Takes up the stored shortcut now and whenever the main window changes it, and listens for
    // the dictation actions of later launches.
    void start();

    // Registers `accelerator` for dictation in place of the current one; yields false (taken) when
    // that fails, the last working one then held again.
    void setShortcut(const QString &accelerator, std::function<void(bool ok)> done);

    void onShortcut(KeyEvent event);
    void cancel();
    // An action from the command line, for a key the desktop binds: start and stop work as a
    // press and a release of a hold, toggle as a tap; each does nothing where it has no meaning.
    void perform(DictationAction action);

    DictationPhase phase() const { return m_phase; }

private:
    // The session a step started with; the step gives up once another one is current.
    using SessionRef = QPointer<RecordingSession>;
    using StartRun = Eventual<bool>;

    void begin();
    void startSteps(const std::shared_ptr<StartRun> &run);
    SessionOptions sessionOptions(const SignedIn &session, const std::shared_ptr<SessionRef> &made);
    void record(const SessionRef &session, const std::shared_ptr<StartRun> &run);
    void stop();
    void paste(const SessionRef &session, const QString &text);

    void finish(const PillStatus &status);
    void fail(const Error &error);
    bool isCurrent(const SessionRef &session) const { return session && session == m_session.get(); }
    void setSession(std::unique_ptr<RecordingSession> session);

    PillHost &m_host;
    Preferences m_preferences;
    GetApi m_getApi;
    CreateSession m_createSession;
    KeptClipStore *m_keptClips;
    Microphones *m_microphones;
    CuePlayer *m_cues;
    GestureTracker m_gestures;
    PillDisplay m_display;
    CancelKey m_cancelKey;
    DictationShortcut m_shortcut;

    DictationPhase m_phase = DictationPhase::Idle;
    // This dictation records from the default because the chosen microphone is missing.
    bool m_defaultMicrophone = false;
    std::unique_ptr<RecordingSession> m_session;
    std::shared_ptr<StartRun> m_startRun;
    // The account of the latest dictation: a token it finds expired signs out that session only.
    QString m_account;
    // Asked once for the pill's lifetime; none when the request failed.
    std::shared_ptr<Eventual<std::optional<LanguageCatalog>>> m_catalog;
};

} // namespace parlora
