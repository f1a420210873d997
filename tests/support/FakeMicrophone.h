#pragma once

#include "ui/core/audio/AudioStream.h"

#include <cmath>
#include <deque>
#include <memory>
#include <numbers>
#include <vector>

namespace parlora::test {

// A stream fed by the test. Like a real one it stops when dropped; the microphone below notices.
class FakeAudioStream final : public AudioStream
{
public:
    void stop() override { m_live = false; }
    bool isLive() const override { return m_live; }

    // A 440 Hz tone of `duration`, delivered in pieces of 7 ms, a length that does not divide
    // an encoder frame.
    void speak(std::chrono::milliseconds duration)
    {
        const qint64 total = duration.count() * sampleRate / 1000;
        const qint64 piece = 7 * sampleRate / 1000;
        std::vector<qint16> samples;
        for (qint64 done = 0; done < total && m_live; done += piece) {
            samples.clear();
            for (qint64 i = done; i < std::min<qint64>(total, done + piece); ++i, ++m_phase)
                samples.push_back(qint16(8000 * std::sin(2 * std::numbers::pi * 440 * double(m_phase) / sampleRate)));
            emit captured(samples);
        }
    }

    // The device goes away.
    void lose()
    {
        m_live = false;
        emit ended();
    }

private:
    bool m_live = true;
    qint64 m_phase = 0;
};

// The platform's microphone request, answered by the test.
class FakeMicrophone
{
public:
    GetStream getStream()
    {
        return [this](StreamReply reply) { m_pending.push_back(std::move(reply)); };
    }

    int pendingRequests() const { return int(m_pending.size()); }

    // Grants the oldest request. The test holds the stream only weakly, as a user does not keep
    // a microphone on.
    std::weak_ptr<FakeAudioStream> grant()
    {
        auto stream = std::make_shared<FakeAudioStream>();
        m_streams.push_back(stream);
        takeRequest()(std::shared_ptr<AudioStream>(stream));
        return stream;
    }

    void refuse() { takeRequest()(err(Error(NotAllowedError { QStringLiteral("Permission denied") }))); }

    // Streams granted and neither stopped nor dropped: the recording indicator would be on.
    int liveStreams() const
    {
        int live = 0;
        for (const auto &weak : m_streams) {
            const auto stream = weak.lock();
            live += stream && stream->isLive() ? 1 : 0;
        }
        return live;
    }

private:
    StreamReply takeRequest()
    {
        StreamReply reply = std::move(m_pending.front());
        m_pending.pop_front();
        return reply;
    }

    std::deque<StreamReply> m_pending;
    std::vector<std::weak_ptr<FakeAudioStream>> m_streams;
};

} // namespace parlora::test
