#pragma once

#include <QByteArray>

#include <chrono>
#include <vector>

namespace parlora {

// Writes the live subset of WebM that browsers record: an EBML header, a Segment of unknown
// size, Info, one Opus track, then Clusters of SimpleBlocks. Bytes come out in whole clusters,
// so the results of takeBytes() joined in order, or any first few of them, form a playable file.
class WebmWriter
{
public:
    struct OpusTrack {
        int channels = 1;
        int sampleRate = 48000;
        // Samples the decoder drops from the start: the encoder's lookahead.
        int preSkip = 0;
    };

    explicit WebmWriter(OpusTrack track);

    // One Opus packet, starting `timestamp` after the start of the stream.
    void addFrame(QByteArray packet, std::chrono::milliseconds timestamp);

    // Everything not yet taken: the stream's header before its first cluster, then the frames
    // added since the last call. Empty while no frame is waiting, so a stream without audio has
    // no bytes at all.
    QByteArray takeBytes();

private:
    struct Frame {
        QByteArray packet;
        qint64 timestampMs;
    };

    QByteArray header() const;
    void writeClusters(QByteArray &out) const;

    OpusTrack m_track;
    bool m_headerWritten = false;
    std::vector<Frame> m_pending;
};

} // namespace parlora
