/*
 * Runs one recording at a time through its states: start() asks for the microphone, granted()
 * turns the stream into a Capture, and captureFinished() hands the clip to onAudio. Stopping is
 * asynchronous, so stop() merely asks and the capture's finished signal moves the state on. While
 * the capture runs, its chunks also go to the journal, which stays open until the clip proves
 * empty, has no receiver or has been handled.
 */
#include "ui/core/recording/InWindowRecorder.h"

#include "ui/core/audio/SystemMicrophone.h"
#include "ui/core/recording/Capture.h"
#include "ui/core/recording/Logging.h"

namespace parlora {

InWindowRecorder::InWindowRecorder(RecorderOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
    if (!m_options.getStream)
        m_options.getStream = &requestSystemMicrophone;
    if (!m_options.timekeeper)
        m_options.timekeeper = systemTimekeeper();
}

InWindowRecorder::~InWindowRecorder()
{
    // The owner went away: a pending grant is dropped with its stream; a running capture stops
    // without a clip and releases the microphone.
    m_cancelRequested = true;
    m_capture.reset();
}

void InWindowRecorder::start()
{
    if (m_state == RecorderState::Requesting || m_state == RecorderState::Recording
        || m_state == RecorderState::Uploading)
        return;
    setError(std::nullopt);
    setElapsed(0);
    m_cancelRequested = false;
    // The state is set before the request goes out, since a stream delivered at once would
    // otherwise have its Recording state overwritten by Requesting.
    setState(RecorderState::Requesting);
    m_options.getStream(whenAlive(this, [this](Result<std::shared_ptr<AudioStream>, Error> stream) {
        if (!stream.ok())
            fail(std::move(stream).error());
        else
            granted(std::move(stream).value());
    }));
}

void InWindowRecorder::granted(std::shared_ptr<AudioStream> stream)
{
    // A pending request is not withdrawn; stop() just sets the flag, and a stream that still
    // arrives is released here.
    if (m_cancelRequested) {
        qCDebug(lcRecording) << "microphone granted after stop; released";
        stream->stop();
        setState(RecorderState::Idle);
        return;
    }
    auto capture = Capture::begin(
        std::move(stream), m_options.timekeeper, [this](int seconds) { tick(seconds); },
        [this](const QByteArray &chunk, std::chrono::milliseconds elapsed) {
            // The journal needs the capture's media type, so it is opened after begin() has
            // returned; until then, and when none is configured, chunks skip it.
            if (m_journal)
                m_journal->append(chunk, elapsed);
        });
    if (!capture.ok()) {
        fail(std::move(capture).error());
        return;
    }
    m_capture = std::move(capture).value();
    m_journal = m_options.openJournal ? m_options.openJournal(m_capture->mediaType()) : nullptr;
    connect(m_capture.get(), &Capture::finished, this, &InWindowRecorder::captureFinished);
    setState(RecorderState::Recording);
}

void InWindowRecorder::tick(int seconds)
{
    setElapsed(seconds);
    // With the limit of 295, the tick for second 295 stops the recording; a late tick that jumps
    // from 294 to 296 does so too.
    if (seconds >= m_options.maxSeconds)
        stop();
}

void InWindowRecorder::stop()
{
    if (m_state == RecorderState::Requesting)
        m_cancelRequested = true;
    else if (m_capture)
        m_capture->stop();
}

void InWindowRecorder::captureFinished()
{
    // Called from the capture's own signal, so it is deleted from the event loop (or with the
    // recorder, whichever comes first).
    Capture *capture = m_capture.release();
    // The capture has left m_capture, so a stop() during the upload finds nothing to stop.
    capture->setParent(this);
    capture->deleteLater();
    const AudioData clip = capture->clip();
    if (clip.bytes.isEmpty()) {
        m_journal.reset();
        setState(RecorderState::Idle);
        return;
    }
    setState(RecorderState::Uploading);
    if (!m_options.onAudio) {
        m_journal.reset();
        setState(RecorderState::Done);
        return;
    }
    m_options.onAudio(clip, whenAlive(this, [this](Result<Done, Error> sent) {
        // Sent, or kept by the one it was handed to: its journal has done its work.
        m_journal.reset();
        if (sent.ok())
            setState(RecorderState::Done);
        else
            fail(std::move(sent).error());
    }));
}

void InWindowRecorder::fail(Error error)
{
    // The error goes first, so that a slot reacting to Failed already finds it in error().
    setError(std::move(error));
    setState(RecorderState::Failed);
}

void InWindowRecorder::setState(RecorderState state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void InWindowRecorder::setError(std::optional<Error> error)
{
    // Two errors are not compared: a new one is signalled even if it equals the last, and just
    // clearing an absent one is silent.
    if (!error && !m_error)
        return;
    m_error = std::move(error);
    emit errorChanged();
}

void InWindowRecorder::setElapsed(int seconds)
{
    if (seconds == m_elapsed)
        return;
    m_elapsed = seconds;
    emit elapsedChanged(seconds);
}

} // namespace parlora
