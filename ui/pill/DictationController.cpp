/*
 * Runs a dictation from the key press to the pasted text. A shortcut gesture or a launch action
 * reaches begin(), which opens a session and shows the pill; record() then starts the session,
 * stop() waits for that start and asks for the transcript, and paste() delivers it. m_phase goes
 * from Idle to Recording to Transcribing and back to Idle through finish() or cancel(). Most
 * answers arrive later, so the steps carry a reference to their session and compare it with
 * m_session before they touch the dictation's state.
 */
#include "ui/pill/DictationController.h"

#include "ui/core/audio/CuePlayer.h"
#include "ui/core/audio/Microphones.h"
#include "ui/core/audio/SystemMicrophone.h"
#include "ui/core/errors/UserMessage.h"
#include "ui/core/keptclips/AccountKey.h"
#include "ui/core/keptclips/KeptClipStore.h"
#include "ui/pill/Logging.h"

namespace parlora {
namespace {

void ignore(const Result<Done, HostError> &)
{ }

} // namespace

// m_host and m_preferences are declared ahead of the display, cancel key and shortcut, whose
// constructors take them; keep that order in the class.
DictationController::DictationController(Dependencies dependencies)
    : m_host(dependencies.host)
    , m_preferences(dependencies.store)
    , m_getApi(std::move(dependencies.getApi))
    , m_createSession(dependencies.createSession ? std::move(dependencies.createSession) : CreateSession(createSession))
    , m_keptClips(dependencies.keptClips)
    , m_microphones(dependencies.microphones)
    , m_cues(dependencies.cues)
    , m_display(m_host)
    , m_cancelKey(m_host, [this] { cancel(); })
    , m_shortcut(m_host, m_preferences, whenAlive(this, [this](KeyEvent event) { onShortcut(event); }))
{ }

DictationController::~DictationController() = default;

void DictationController::start()
{
    m_shortcut.start();
    connect(&m_host, &PillHost::dictationRequested, this, &DictationController::perform);
}

void DictationController::setShortcut(const QString &accelerator, std::function<void(bool ok)> done)
{
    m_shortcut.change(accelerator, std::move(done));
}

// The tracker judges each event by the current phase and the event's time; an action other than
// Start or Stop changes nothing here.
void DictationController::onShortcut(KeyEvent event)
{
    const auto action = event.state == KeyState::Pressed ? m_gestures.pressed(m_phase, event.at)
                                                         : m_gestures.released(m_phase, event.at);
    if (action == GestureTracker::Action::Start)
        begin();
    else if (action == GestureTracker::Action::Stop)
        stop();
}

void DictationController::perform(DictationAction action)
{
    qCInfo(lcPill) << "dictation action:" << dictationActionName(action);
    const bool idle = m_phase == DictationPhase::Idle;
    switch (action) {
    case DictationAction::Start:
        if (idle)
            begin();
        break;
    case DictationAction::Stop:
        stop();
        break;
    // While a clip is being transcribed, toggle lands in stop(), which ignores it.
    case DictationAction::Toggle:
        if (idle)
            begin();
        else
            stop();
        break;
    case DictationAction::Cancel:
        cancel();
        break;
    }
}

void DictationController::begin()
{
    // Set before the steps run, because a signed-out start finishes at once and puts the phase
    // back to Idle. The fresh StartRun ties a later stop() to this dictation's own start.
    m_phase = DictationPhase::Recording;
    m_defaultMicrophone = false;
    m_display.keepShowing();
    m_startRun = std::make_shared<StartRun>();
    startSteps(m_startRun);
}

void DictationController::startSteps(const std::shared_ptr<StartRun> &run)
{
    m_host.rememberFocus(ignore);
    const std::optional<SignedIn> signedIn = m_getApi();
    if (!signedIn) {
        m_host.show(ignore);
        finish(PillStatus::of(PillStatus::Kind::SignedOut));
        m_host.openMain();
        // Every way out of the start has to resolve the run, since stop() waits on it.
        run->resolve(false);
        return;
    }
    m_account = signedIn->account;
    // The options' callbacks need the session, which exists only after the options are passed in.
    // They share this holder instead; until it is filled, isCurrent() is false and they do
    // nothing.
    const auto made = std::make_shared<SessionRef>();
    setSession(m_createSession(sessionOptions(*signedIn, made)));
    *made = m_session.get();
    m_display.show(PillStatus::listening(0, m_defaultMicrophone));
    // Recording goes ahead whether or not the host managed to show the pill.
    m_host.show(whenAlive(this,
        [this, session = SessionRef(m_session.get()), run](const Result<Done, HostError> &) { record(session, run); }));
}

SessionOptions DictationController::sessionOptions(const SignedIn &session, const std::shared_ptr<SessionRef> &made)
{
    const ServiceClient &client = session.client;
    // The first dictation sends the request and later ones share its result. A failure resolves to
    // none rather than staying open, so a transcription waiting for its options still goes out.
    if (!m_catalog) {
        m_catalog = std::make_shared<Eventual<std::optional<LanguageCatalog>>>();
        client.languages([catalog = m_catalog](Result<LanguageCatalog, ApiError> result) {
            catalog->resolve(result.ok() ? std::optional(result.value()) : std::nullopt);
        });
    }
    // Read when the dictation starts, not when the clip is sent.
    auto options = std::make_shared<Eventual<DictationOptions>>();
    m_catalog->then([preferences = m_preferences, options](const std::optional<LanguageCatalog> &catalog) {
        options->resolve(resolveOptions(preferences, catalog));
    });

    SessionOptions result;
    result.getStream = m_microphones ? m_microphones->request([this, made] {
        if (!isCurrent(*made))
            return;
        // Remembered so that the ticks that follow keep showing the default-microphone notice.
        m_defaultMicrophone = true;
        m_display.show(PillStatus::listening(0, true));
    })
                                     : GetStream(&requestSystemMicrophone);
    // Has to come after getStream is chosen, as it wraps whichever one that is.
    if (m_cues)
        result.getStream = m_cues->withStartCue(std::move(result.getStream));
    // Holds copies of the client and the options, not the controller, so a cancelled or replaced
    // dictation does not affect what this request uses.
    result.transcribe = [client, options](const AudioData &clip, Callback<TranscriptionResult, Error> done) {
        options->then([client, clip, done](const DictationOptions &chosen) {
            client.transcribe(clip, chosen.tone, { chosen.language, chosen.translate },
                [done](Result<TranscriptionResult, ApiError> transcribed) {
                    if (transcribed.ok())
                        done(std::move(transcribed).value());
                    else
                        done(err(Error(std::move(transcribed).error())));
                });
        });
    };
    // The phase check matters once stop() has run: a late tick would otherwise put the listening
    // status back over the working one.
    result.onTick = [this, made](int seconds) {
        if (isCurrent(*made) && m_phase == DictationPhase::Recording)
            m_display.show(PillStatus::listening(seconds, m_defaultMicrophone));
    };
    result.onLimit = [this, made] {
        if (isCurrent(*made))
            stop();
    };
    if (m_keptClips) {
        // The account is the one the dictation started with. It is checked against the token
        // stored at the time of keeping, so a clip is not kept after the user has signed out or
        // changed accounts.
        result.keep = [this, account = session.account](const AudioData &clip) {
            if (!stillSignedIn(m_preferences.token(), account))
                return;
            if (m_keptClips->keep(account, clip, clip.length))
                m_host.announceKeptClipsChanged();
        };
        result.openJournal = [store = m_keptClips, account = session.account](
                                 const QString &mediaType) { return store->startJournal(account, mediaType); };
    }
    return result;
}

void DictationController::record(const SessionRef &session, const std::shared_ptr<StartRun> &run)
{
    if (!isCurrent(session)) {
        run->resolve(false);
        return;
    }
    // Taken only after the check above: cancel() has already released the key for a dictation
    // cancelled before the pill was shown, and holding it now would keep Escape from other
    // applications.
    m_cancelKey.hold();
    m_session->start(whenAlive(this, [this, session, run](Result<Done, Error> result) {
        if (!result.ok() && isCurrent(session))
            fail(result.error());
        run->resolve(result.ok() && isCurrent(session));
    }));
}

// The phase changes at once, so a second stop is ignored, but the session is stopped only after
// its start has answered. A key released while the microphone is still opening therefore waits
// instead of stopping a session that has not begun.
void DictationController::stop()
{
    if (m_phase != DictationPhase::Recording || !m_startRun)
        return;
    m_phase = DictationPhase::Transcribing;
    m_startRun->then(whenAlive(this, [this, session = SessionRef(m_session.get())](bool began) {
        if (!began || !isCurrent(session))
            return;
        m_display.show(PillStatus::of(PillStatus::Kind::Working));
        session->stop(whenAlive(this, [this, session](Result<StopResult, Error> result) {
            if (!isCurrent(session))
                return;
            if (!result.ok()) {
                fail(result.error());
                return;
            }
            const StopResult &transcription = result.value();
            // No transcript and an empty one end alike, and nothing is pasted.
            if (!transcription || transcription->text.isEmpty()) {
                finish(PillStatus::of(PillStatus::Kind::NoSpeech));
                return;
            }
            paste(session, transcription->text);
        }));
    }));
}

void DictationController::paste(const SessionRef &session, const QString &text)
{
    // Once the text is with the host, cancel() no longer holds it back, so the outcome has three
    // cases: a current session finishes normally, a cancelled one only updates the display, and if
    // a new dictation is already running its status is left alone.
    const auto settle = [this, session](const PillStatus &status) {
        if (isCurrent(session))
            finish(status);
        else if (m_phase == DictationPhase::Idle) // cancelled meanwhile: the pill stays hidden
            m_display.show(status);
    };
    m_host.paste(text, whenAlive(this, [this, text, settle](const Result<Done, PasteFailure> &pasted) {
        if (pasted.ok()) {
            if (m_cues)
                m_cues->play(Cue::Inserted);
            settle(PillStatus::of(PillStatus::Kind::Inserted));
            return;
        }
        // The clipboard is the fallback for every failed paste. A missing permission is reported
        // even when the copy worked, or failed too.
        m_host.copy(text, whenAlive(this, [failure = pasted.error(), settle](const Result<Done, HostError> &copied) {
            // Only a missing permission has a sentence of its own: it says what to allow.
            if (failure.error.kind == HostError::Kind::PermissionNeeded)
                settle(PillStatus::error(failure.error.message));
            else if (!copied)
                settle(PillStatus::error(userMessage(Failure { copied.error().message })));
            else
                settle(PillStatus::copied(failure.chord));
        }));
    }));
}

void DictationController::cancel()
{
    if (m_phase == DictationPhase::Idle)
        return;
    qCInfo(lcPill) << "dictation cancelled";
    // The session is told to cancel while m_session still points to it; after setSession(nullptr)
    // its late answers fail isCurrent().
    if (m_session)
        m_session->cancel();
    setSession(nullptr);
    m_phase = DictationPhase::Idle;
    m_cancelKey.release();
    m_display.hideNow();
}

// The shared end of every dictation that is not cancelled. It also covers a signed-out start,
// where there is no session and Escape was not held, so both steps must accept having nothing to
// do.
void DictationController::finish(const PillStatus &status)
{
    m_phase = DictationPhase::Idle;
    setSession(nullptr);
    m_cancelKey.release();
    m_display.settle(status);
}

void DictationController::fail(const Error &error)
{
    // An expired session ends without the failure sound. The account goes with the announcement,
    // so that only that account is signed out.
    if (isUnauthorized(error)) {
        finish(PillStatus::of(PillStatus::Kind::SignedOut));
        m_host.announceSessionExpired(m_account);
        m_host.openMain();
        return;
    }
    if (m_cues)
        m_cues->play(Cue::Failed);
    finish(PillStatus::error(userMessage(error)));
}

void DictationController::setSession(std::unique_ptr<RecordingSession> session)
{
    // A session that is replaced may be inside one of its own callbacks: let it unwind first.
    if (m_session)
        m_session.release()->deleteLater();
    // The old session lives until the event loop deletes it, so references to it are not null yet;
    // this is why isCurrent() compares pointers as well.
    m_session = std::move(session);
}

} // namespace parlora
