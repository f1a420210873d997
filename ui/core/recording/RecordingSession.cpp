/*
 * Drives a dictation from the microphone request through the capture to the transcription, and
 * answers through the callbacks passed to start() and stop(). A start from idle and a cancel()
 * both raise m_generation; work that ends later carries the number of its own cycle and leaves the
 * session's state alone when the numbers differ. began() stores the running capture, stop() takes
 * it out again and waits for its end, and transcribe() sends the clip and returns the phase to
 * Idle.
 */
#include "ui/core/recording/RecordingSession.h"

#include "ui/core/audio/SystemMicrophone.h"
#include "ui/core/keptclips/KeepsClip.h"
#include "ui/core/recording/Capture.h"
#include "ui/core/recording/Logging.h"

namespace parlora {

RecordingSession::RecordingSession(SessionOptions options) : m_options(std::move(options))
{
    if (!m_options.getStream)
        m_options.getStream = &requestSystemMicrophone;
    if (!m_options.timekeeper)
        m_options.timekeeper = systemTimekeeper();
}

RecordingSession::~RecordingSession()
{
    cancel();
}

void RecordingSession::start(Callback<Done, Error> done)
{
    if (m_phase != DictationPhase::Idle) {
        done(Done {});
        return;
    }
    // The phase is Recording even while the microphone is still being requested, so a second
    // start() changes nothing, and stop() recognises the pending request by the missing capture.
    m_phase = DictationPhase::Recording;
    // For example, the first start gets 1, a cancel makes it 2 and the next start 3; a grant for
    // the first request still carries 1 and is released in began().
    const quint64 generation = ++m_generation;
    m_options.getStream(whenAlive(this, [this, generation, done](Result<std::shared_ptr<AudioStream>, Error> stream) {
        if (!stream.ok()) {
            // A late failure of an abandoned request must not set a newer cycle to Idle.
            if (generation == m_generation)
                m_phase = DictationPhase::Idle;
            done(err(std::move(stream).error()));
            return;
        }
        began(generation, std::move(stream).value(), done);
    }));
}

void RecordingSession::began(quint64 generation, std::shared_ptr<AudioStream> stream, Callback<Done, Error> done)
{
    if (generation != m_generation) {
        qCDebug(lcRecording) << "microphone granted after a cancel; released";
        stream->stop();
        done(Done {});
        return;
    }
    auto capture = Capture::begin(
        std::move(stream), m_options.timekeeper, [this, generation](int seconds) { tick(generation, seconds); },
        [this, generation](const QByteArray &chunk, std::chrono::milliseconds elapsed) {
            // The journal belongs to the session, not to the capture, so without the generation
            // check a late chunk could land in the journal of a newer cycle.
            if (generation == m_generation && m_journal)
                m_journal->append(chunk, elapsed);
        });
    if (!capture.ok()) {
        m_phase = DictationPhase::Idle;
        done(err(std::move(capture).error()));
        return;
    }
    m_limitReported = false;
    m_capture = std::move(capture).value();
    if (m_options.openJournal)
        m_journal = m_options.openJournal(m_capture->mediaType());
    done(Done {});
}

void RecordingSession::tick(quint64 generation, int seconds)
{
    // A stopped recording may tick once more before its encoder has finished.
    if (generation != m_generation || m_phase != DictationPhase::Recording)
        return;
    if (m_options.onTick)
        m_options.onTick(seconds);
    // onTick may have cancelled.
    if (generation != m_generation || seconds < m_options.maxSeconds || m_limitReported)
        return;
    // Set before onLimit runs. Ticks come every 250 ms, so second 295 alone is reported about four
    // times, and later seconds pass the comparison as well.
    m_limitReported = true;
    if (m_options.onLimit)
        m_options.onLimit();
}

void RecordingSession::stop(Callback<StopResult, Error> done)
{
    if (m_phase != DictationPhase::Recording) {
        done(StopResult {});
        return;
    }
    if (!m_capture) {
        // The microphone request is still pending: abandon it rather than leave a recording
        // running that nobody will stop.
        cancel();
        done(StopResult {});
        return;
    }
    m_phase = DictationPhase::Transcribing;
    // The number is kept, not raised, so the encoder's last chunks still reach the journal.
    const quint64 generation = m_generation;
    // The capture leaves the state: a cancel from now on no longer touches it, and it is
    // deleted once finished.
    Capture *capture = m_capture.release();
    capture->setParent(this);
    auto finish = [this, generation, capture, done] {
        const AudioData clip = capture->clip();
        capture->deleteLater();
        transcribe(generation, clip, done);
    };
    // The capture ends by itself when the microphone goes away. Its finished signal comes once and
    // has then passed, so waiting for it would leave the phase at Transcribing.
    if (capture->isFinished()) {
        finish();
        return;
    }
    connect(capture, &Capture::finished, this, finish, Qt::SingleShotConnection);
    capture->stop();
}

void RecordingSession::transcribe(quint64 generation, const AudioData &clip, Callback<StopResult, Error> done)
{
    // An empty clip and a cancelled cycle both yield nothing, but phase and journal are touched
    // just for the current cycle, as they may already belong to the next one.
    if (generation != m_generation || clip.bytes.isEmpty()) {
        if (generation == m_generation) {
            m_phase = DictationPhase::Idle;
            m_journal.reset();
        }
        done(StopResult {});
        return;
    }
    m_options.transcribe(
        clip, whenAlive(this, [this, generation, clip, done](Result<TranscriptionResult, Error> result) {
            // A cancelled cycle yields nothing, not even its failure.
            if (generation != m_generation) {
                done(StopResult {});
                return;
            }
            // Phase and journal are settled before done runs, so the caller can start the next
            // cycle from inside it.
            m_phase = DictationPhase::Idle;
            if (!result.ok() && m_options.keep && keepsClip(result.error()))
                m_options.keep(clip);
            // Kept or sent: its journal has done its work.
            m_journal.reset();
            if (!result.ok())
                done(err(std::move(result).error()));
            else
                done(StopResult(std::move(result).value()));
        }));
}

void RecordingSession::cancel()
{
    // Raised first, so that whatever is still pending is already outdated when the capture and the
    // journal go.
    ++m_generation;
    m_phase = DictationPhase::Idle;
    m_capture.reset();
    m_journal.reset();
}

std::unique_ptr<RecordingSession> createSession(SessionOptions options)
{
    return std::make_unique<RecordingSession>(std::move(options));
}

} // namespace parlora
