/*
 * Serialises Opus packets as WebM in memory. addFrame() only queues; takeBytes() writes the header
 * once, ahead of the first packets, then turns the whole queue into clusters and empties it. Each
 * element is its ID, the size of its payload and the payload, so nested elements are built from
 * the inside out in buffers of their own. The Segment is the exception: its size stays unknown,
 * which lets later clusters simply be appended.
 */
#include "ui/core/audio/WebmWriter.h"

#include <QtEndian>

#include <bit>
#include <cstring>
#include <limits>

namespace parlora {

namespace {

// Matroska element IDs, with their length marker bits as they appear in the file.
enum ElementId : quint32 {
    Ebml = 0x1A45DFA3,
    EbmlVersion = 0x4286,
    EbmlReadVersion = 0x42F7,
    EbmlMaxIdLength = 0x42F2,
    EbmlMaxSizeLength = 0x42F3,
    DocType = 0x4282,
    DocTypeVersion = 0x4287,
    DocTypeReadVersion = 0x4285,
    Segment = 0x18538067,
    Info = 0x1549A966,
    TimestampScale = 0x2AD7B1,
    MuxingApp = 0x4D80,
    WritingApp = 0x5741,
    Tracks = 0x1654AE6B,
    TrackEntry = 0xAE,
    TrackNumber = 0xD7,
    TrackUid = 0x73C5,
    TrackType = 0x83,
    CodecId = 0x86,
    CodecPrivate = 0x63A2,
    CodecDelay = 0x56AA,
    SeekPreRoll = 0x56BB,
    Audio = 0xE1,
    SamplingFrequency = 0xB5,
    Channels = 0x9F,
    Cluster = 0x1F43B675,
    Timestamp = 0xE7,
    SimpleBlock = 0xA3,
};

constexpr quint64 nanosecondsPerMillisecond = 1'000'000;
// Long enough for the decoder to converge after a seek, as Opus in WebM asks.
constexpr quint64 seekPreRollNs = 80 * nanosecondsPerMillisecond;
constexpr quint64 audioTrackType = 2;
constexpr quint64 trackNumber = 1;
// A block's timestamp is a signed 16-bit offset from its cluster's.
constexpr qint64 maxBlockOffsetMs = std::numeric_limits<qint16>::max();
// A Segment whose size is not known yet: a live stream.
constexpr char unknownSize[] = "\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF";

void putId(QByteArray &out, quint32 id)
{
    // Skips the leading zero bytes, as the ID already carries its own length: 0xAE is written as
    // one byte, 0x2AD7B1 as three.
    for (int shift = (3 - std::countl_zero(id) / 8) * 8; shift >= 0; shift -= 8)
        out.append(char(id >> shift));
}

// A variable-length size in as few bytes as it takes; a value of all ones is reserved for
// "unknown", hence the -1.
void putSize(QByteArray &out, quint64 size)
{
    int length = 1;
    // Each byte of length gives 7 bits for the value. 126 still fits in one byte, but 127 would be
    // all ones there and takes two.
    while (size >= (quint64(1) << (7 * length)) - 1)
        ++length;
    // The marker bit just above the value bits tells a reader the length: 126 is written as FE,
    // 127 as 40 7F.
    const quint64 coded = size | (quint64(1) << (7 * length));
    for (int shift = (length - 1) * 8; shift >= 0; shift -= 8)
        out.append(char(coded >> shift));
}

void putElement(QByteArray &out, quint32 id, const QByteArray &payload)
{
    putId(out, id);
    putSize(out, quint64(payload.size()));
    out.append(payload);
}

void putUnsigned(QByteArray &out, quint32 id, quint64 value)
{
    QByteArray payload;
    // The fewest whole bytes that hold the value, and one byte for zero: 1,000,000 needs 20 bits,
    // so three bytes, 0F 42 40.
    const int bytes = value == 0 ? 1 : (64 - std::countl_zero(value) + 7) / 8;
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        payload.append(char(value >> shift));
    putElement(out, id, payload);
}

void putFloat(QByteArray &out, quint32 id, double value)
{
    QByteArray payload(sizeof(double), Qt::Uninitialized);
    // EBML stores floats big-endian, so the bits are swapped as an integer of the same width.
    qToBigEndian(std::bit_cast<quint64>(value), payload.data());
    putElement(out, id, payload);
}

void putString(QByteArray &out, quint32 id, const char *text)
{
    putElement(out, id, QByteArray(text));
}

// The Opus identification header (RFC 7845, section 5.1), mapping family 0.
QByteArray opusHead(const WebmWriter::OpusTrack &track)
{
    QByteArray head("OpusHead");
    head.append(char(1)); // version
    head.append(char(track.channels));
    char field[4];
    // The fields of this header are little-endian, unlike the EBML numbers around it. Copying 2 or
    // 4 bytes of the shared buffer matches the width just written.
    qToLittleEndian(quint16(track.preSkip), field);
    head.append(field, 2);
    qToLittleEndian(quint32(track.sampleRate), field);
    head.append(field, 4);
    head.append(2, char(0)); // output gain
    head.append(char(0)); // channel mapping family
    return head;
}

} // namespace

WebmWriter::WebmWriter(OpusTrack track) : m_track(track)
{ }

void WebmWriter::addFrame(QByteArray packet, std::chrono::milliseconds timestamp)
{
    // Frames should come in order of time: writeClusters() checks only how far a frame lies after
    // its cluster's start, not whether it lies before it.
    m_pending.push_back({ std::move(packet), timestamp.count() });
}

QByteArray WebmWriter::takeBytes()
{
    QByteArray out;
    if (m_pending.empty())
        return out;
    if (!m_headerWritten) {
        out = header();
        m_headerWritten = true;
    }
    writeClusters(out);
    m_pending.clear();
    return out;
}

QByteArray WebmWriter::header() const
{
    QByteArray out;
    QByteArray ebml;
    putUnsigned(ebml, EbmlVersion, 1);
    putUnsigned(ebml, EbmlReadVersion, 1);
    putUnsigned(ebml, EbmlMaxIdLength, 4);
    putUnsigned(ebml, EbmlMaxSizeLength, 8);
    putString(ebml, DocType, "webm");
    putUnsigned(ebml, DocTypeVersion, 4);
    putUnsigned(ebml, DocTypeReadVersion, 2);
    putElement(out, Ebml, ebml);

    putId(out, Segment);
    // The -1 leaves out the string literal's closing zero, which would otherwise land in the file
    // as a stray byte.
    out.append(unknownSize, sizeof unknownSize - 1);

    QByteArray info;
    // Makes one timestamp unit a millisecond, the unit in which writeClusters() writes cluster
    // times and block offsets.
    putUnsigned(info, TimestampScale, nanosecondsPerMillisecond);
    putString(info, MuxingApp, "Parlora");
    putString(info, WritingApp, "Parlora");
    putElement(out, Info, info);

    QByteArray audio;
    putFloat(audio, SamplingFrequency, m_track.sampleRate);
    putUnsigned(audio, Channels, quint64(m_track.channels));
    QByteArray entry;
    putUnsigned(entry, TrackNumber, trackNumber);
    putUnsigned(entry, TrackUid, 1);
    putUnsigned(entry, TrackType, audioTrackType);
    putString(entry, CodecId, "A_OPUS");
    putElement(entry, CodecPrivate, opusHead(m_track));
    // Samples converted to nanoseconds, multiplied first in 64 bits so that nothing is lost: a
    // pre-skip of 312 at 48000 Hz gives 6,500,000. It has to describe the same delay as the
    // pre-skip in opusHead().
    putUnsigned(entry, CodecDelay, quint64(m_track.preSkip) * 1'000'000'000 / quint64(m_track.sampleRate));
    putUnsigned(entry, SeekPreRoll, seekPreRollNs);
    putElement(entry, Audio, audio);
    QByteArray tracks;
    putElement(tracks, TrackEntry, entry);
    putElement(out, Tracks, tracks);
    return out;
}

void WebmWriter::writeClusters(QByteArray &out) const
{
    auto frame = m_pending.begin();
    while (frame != m_pending.end()) {
        const qint64 clusterStart = frame->timestampMs;
        QByteArray cluster;
        putUnsigned(cluster, Timestamp, quint64(clusterStart));
        // The first frame has offset 0 and is accepted, so each round of the outer loop moves on.
        // With 20 ms frames from 0, the one at 32760 still fits and the one at 32780 opens the
        // next cluster.
        for (; frame != m_pending.end() && frame->timestampMs - clusterStart <= maxBlockOffsetMs; ++frame) {
            QByteArray block;
            // A block stores its track number in the same variable-length form as a size, so track
            // 1 becomes the byte 81.
            putSize(block, trackNumber);
            char offset[2];
            qToBigEndian(qint16(frame->timestampMs - clusterStart), offset);
            block.append(offset, 2);
            block.append(char(0x80)); // a keyframe: every Opus packet decodes on its own
            block.append(frame->packet);
            putElement(cluster, SimpleBlock, block);
        }
        putElement(out, Cluster, cluster);
    }
}

} // namespace parlora
