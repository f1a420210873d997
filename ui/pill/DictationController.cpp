#include "ui/pill/DictationController.h"

#include "ui/core/errors/UserMessage.h"
#include "ui/core/settings/SettingsStore.h"
#include "ui/pill/Logging.h"
#include "ui/pill/ShortcutCatalog.h"

namespace parlora {
namespace {

void ignore(const Result<Done, QString> &)
{ }

} // namespace

DictationController::DictationController(Dependencies dependencies)
    : m_host(dependencies.host)
    , m_store(dependencies.store)
    , m_getApi(std::move(dependencies.getApi))
    , m_createSession(dependencies.createSession ? std::move(dependencies.createSession) : CreateSession(createSession))
    , m_gestures(std::move(dependencies.clock))
{
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { m_host.hide(); });
}

DictationController::~DictationController() = default;

void DictationController::start()
{
    takeUpShortcut();
    m_host.listen(shortcuts::settingsChangedEvent, whenAlive(this, [this](const QJsonValue &) { takeUpShortcut(); }));
}

void DictationController::takeUpShortcut()
{
    const QString accelerator = readShortcut(m_store);
    setShortcut(accelerator, [this, accelerator](bool ok) {
        m_host.emitEvent(shortcuts::shortcutResultEvent, shortcutResult(accelerator, ok));
    });
}

PillHost::ShortcutHandler DictationController::dictationHandler()
{
    return whenAlive(this, [this](PillHost::KeyState state) { onShortcut(state); });
}

void DictationController::setShortcut(const QString &accelerator, std::function<void(bool ok)> done)
{
    if (m_shortcut == accelerator) {
        done(true);
        return;
    }
    const std::optional<QString> previous = m_shortcut;
    if (previous)
        m_host.unregisterShortcut(*previous, ignore);
    // Held tentatively, so that a second change made before this one is answered releases it.
    m_shortcut = accelerator;
    m_host.registerShortcut(accelerator, dictationHandler(),
        whenAlive(this, [this, accelerator, previous, done](Result<Done, QString> result) {
            if (result.ok()) {
                done(true);
                return;
            }
            qCInfo(lcPill) << "shortcut refused:" << result.error();
            if (m_shortcut == accelerator) {
                m_shortcut = previous;
                if (previous)
                    m_host.registerShortcut(*previous, dictationHandler(), ignore);
            }
            done(false);
        }));
}

void DictationController::onShortcut(PillHost::KeyState state)
{
    const auto action
        = state == PillHost::KeyState::Pressed ? m_gestures.pressed(m_phase) : m_gestures.released(m_phase);
    if (action == GestureTracker::Action::start)
        begin();
    else if (action == GestureTracker::Action::stop)
        stop();
}

void DictationController::begin()
{
    m_phase = DictationPhase::recording;
    m_hideTimer.stop();
    m_startRun = std::make_shared<StartRun>();
    startSteps(m_startRun);
}

void DictationController::startSteps(const std::shared_ptr<StartRun> &run)
{
    m_host.rememberFocus(ignore);

    const std::optional<ServiceClient> client = m_getApi();
    if (!client) {
        m_host.show(ignore);
        finish(PillStatus::of(PillStatus::Kind::signed_out));
        m_host.openMain();
        run->resolve(false);
        return;
    }

    if (!m_catalog) {
        m_catalog = std::make_shared<Eventual<std::optional<LanguageCatalog>>>();
        client->languages([catalog = m_catalog](Result<LanguageCatalog, ApiError> result) {
            catalog->resolve(result.ok() ? std::optional(result.value()) : std::nullopt);
        });
    }
    // Read when the dictation starts, not when the clip is sent.
    auto options = std::make_shared<Eventual<DictationOptions>>();
    m_catalog->then([&store = m_store, options](const std::optional<LanguageCatalog> &catalog) {
        options->resolve(resolveOptions(store, catalog));
    });

    const quint64 dictation = m_dictation + 1;
    SessionOptions sessionOptions;
    sessionOptions.transcribe
        = [client = *client, options](const AudioData &clip, Callback<TranscriptionResult, Error> done) {
              options->then([client, clip, done](const DictationOptions &chosen) {
                  client.transcribe(clip, chosen.tone, { chosen.language, chosen.translate },
                      [done](Result<TranscriptionResult, ApiError> result) {
                          if (result.ok())
                              done(std::move(result).value());
                          else
                              done(err(Error(std::move(result).error())));
                      });
              });
          };
    sessionOptions.onTick = [this, dictation](int seconds) {
        if (isCurrent(dictation) && m_phase == DictationPhase::recording)
            show(PillStatus::listening(seconds));
    };
    sessionOptions.onLimit = [this, dictation] {
        if (isCurrent(dictation))
            stop();
    };
    setSession(m_createSession(std::move(sessionOptions)));
    show(PillStatus::listening(0));

    m_host.show(whenAlive(this, [this, dictation, run](const Result<Done, QString> &) {
        if (!isCurrent(dictation)) {
            run->resolve(false);
            return;
        }
        if (!m_cancelKeyHeld) {
            m_cancelKeyHeld = true;
            m_host.registerShortcut(shortcuts::cancelKey,
                whenAlive(this,
                    [this](PillHost::KeyState state) {
                        if (state == PillHost::KeyState::Pressed)
                            cancel();
                    }),
                whenAlive(this, [this](const Result<Done, QString> &result) {
                    if (!result.ok())
                        m_cancelKeyHeld = false;
                }));
        }
        m_session->start(whenAlive(this, [this, dictation, run](Result<Done, Error> result) {
            if (!result.ok() && isCurrent(dictation))
                fail(result.error());
            run->resolve(result.ok() && isCurrent(dictation));
        }));
    }));
}

void DictationController::stop()
{
    if (m_phase != DictationPhase::recording || !m_startRun)
        return;
    m_phase = DictationPhase::transcribing;
    const quint64 dictation = m_dictation;
    m_startRun->then(whenAlive(this, [this, dictation](bool began) {
        if (!began || !isCurrent(dictation))
            return;
        show(PillStatus::of(PillStatus::Kind::working));
        m_session->stop(whenAlive(this, [this, dictation](Result<StopResult, Error> result) {
            if (!isCurrent(dictation))
                return;
            if (!result.ok()) {
                fail(result.error());
                return;
            }
            const StopResult &transcription = result.value();
            if (!transcription || transcription->text.isEmpty()) {
                finish(PillStatus::of(PillStatus::Kind::no_speech));
                return;
            }
            paste(dictation, transcription->text);
        }));
    }));
}

void DictationController::paste(quint64 dictation, const QString &text)
{
    const auto settle = [this, dictation](const PillStatus &status) {
        if (isCurrent(dictation))
            finish(status);
        else if (m_phase == DictationPhase::idle) // cancelled meanwhile: the pill stays hidden
            show(status);
    };
    m_host.paste(text, whenAlive(this, [this, text, settle](const Result<Done, QString> &pasted) {
        if (pasted.ok()) {
            settle(PillStatus::of(PillStatus::Kind::inserted));
            return;
        }
        m_host.copy(text, whenAlive(this, [failure = pasted.error(), settle](const Result<Done, QString> &) {
            settle(failure.startsWith(QLatin1String("Allow ")) ? PillStatus::error(failure)
                                                               : PillStatus::of(PillStatus::Kind::copied));
        }));
    }));
}

void DictationController::cancel()
{
    if (m_phase == DictationPhase::idle)
        return;
    if (m_session)
        m_session->cancel();
    setSession(nullptr);
    m_phase = DictationPhase::idle;
    m_hideTimer.stop();
    releaseCancelKey();
    m_host.hide();
}

void DictationController::show(const PillStatus &status)
{
    m_host.render(statusText(status, m_host.mac()));
}

void DictationController::finish(const PillStatus &status)
{
    m_phase = DictationPhase::idle;
    setSession(nullptr);
    releaseCancelKey();
    show(status);
    m_hideTimer.stop();
    if (const auto delay = hideDelay(status))
        m_hideTimer.start(*delay);
}

void DictationController::fail(const Error &error)
{
    if (isUnauthorized(error)) {
        finish(PillStatus::of(PillStatus::Kind::signed_out));
        m_host.openMain();
        return;
    }
    finish(PillStatus::error(userMessage(error)));
}

void DictationController::releaseCancelKey()
{
    if (!m_cancelKeyHeld)
        return;
    m_cancelKeyHeld = false;
    m_host.unregisterShortcut(shortcuts::cancelKey, ignore);
}

void DictationController::setSession(std::unique_ptr<RecordingSession> session)
{
    // A session that is replaced may be inside one of its own callbacks: let it unwind first.
    if (m_session)
        m_session.release()->deleteLater();
    m_session = std::move(session);
    ++m_dictation;
}

} // namespace parlora
