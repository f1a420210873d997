/*
 * Walks a WebM file held in memory and collects views of the Opus packets in its first audio
 * track. ViewReader hands the bytes to libwebm's parser, which calls OpusCollector as it meets
 * elements: the track entry selects the track, the start of a block decides whether it is read,
 * and each frame that is not empty becomes a packet. A callback stops the parse by returning a
 * failing status, and demuxWebmOpus then combines that status with the collector's flags to choose
 * the error. Packet bytes are not copied, so the file's bytes must outlive the track.
 */
#include "service/WebmOpus.h"

#include <webm/callback.h>
#include <webm/reader.h>
#include <webm/status.h>
#include <webm/webm_parser.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace parlora::service {
namespace {

// Reads from the request's bytes in place.
class ViewReader final : public webm::Reader
{
public:
    explicit ViewReader(std::string_view bytes) : m_bytes(bytes) { }

    webm::Status Read(std::size_t count, std::uint8_t *buffer, std::uint64_t *read) override
    {
        const std::size_t n = available(count);
        // n is already cut to the bytes that are left, so the copy cannot run past the end of the
        // view.
        std::memcpy(buffer, m_bytes.data() + m_position, n);
        return advance(n, count, read);
    }

    webm::Status Skip(std::uint64_t count, std::uint64_t *skipped) override
    {
        return advance(available(count), count, skipped);
    }

    std::uint64_t Position() const override { return m_position; }

private:
    // m_position never exceeds the size, so the subtraction cannot wrap. With 10 bytes and
    // position 8, a request for 4 gives 2.
    std::size_t available(std::uint64_t count) const
    {
        return static_cast<std::size_t>(std::min<std::uint64_t>(count, m_bytes.size() - m_position));
    }

    // Reports progress the way libwebm expects: a request for 4 bytes with 2 left completes
    // partially, and the next one, which moves nothing, reports the end of the file.
    webm::Status advance(std::size_t n, std::uint64_t requested, std::uint64_t *done)
    {
        m_position += n;
        *done = n;
        if (n == 0)
            return webm::Status(webm::Status::kEndOfFile);
        return webm::Status(n == requested ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
    }

    std::string_view m_bytes;
    std::size_t m_position = 0;
};

// The shortest Opus packet lasts 2.5 ms.
constexpr std::size_t packetsPerSecond = 400;

class OpusCollector final : public webm::Callback
{
public:
    OpusCollector(std::string_view file, std::size_t maxPackets) : m_file(file), m_maxPackets(maxPackets) { }

    // libwebm sizes a value's buffer from its declared size before reading it, so a few bytes
    // could otherwise ask for gigabytes.
    webm::Status OnElementBegin(const webm::ElementMetadata &metadata, webm::Action *action) override
    {
        *action = webm::Action::kRead;
        // An element may claim at most the bytes after its header: in a file of 1000 bytes, one at
        // 100 with a 10-byte header may claim 890. The min keeps the subtraction from wrapping
        // when the header ends beyond the file. An unknown size claims nothing and passes.
        const bool fits = metadata.size == webm::kUnknownElementSize
            || metadata.size
                <= m_file.size() - std::min<std::uint64_t>(m_file.size(), metadata.position + metadata.header_size);
        return webm::Status(fits ? webm::Status::kOkCompleted : webm::Status::kElementOverflow);
    }

    webm::Status OnEbml(const webm::ElementMetadata &, const webm::Ebml &ebml) override
    {
        // Any other document type, such as plain Matroska, ends the parse here. Without an EBML
        // header the flag stays false, which also makes the file Unreadable.
        m_isWebm = ebml.doc_type.value() == "webm";
        return webm::Status(m_isWebm ? webm::Status::kOkCompleted : webm::Status::kInvalidElementValue);
    }

    webm::Status OnSegmentBegin(const webm::ElementMetadata &metadata, webm::Action *action) override
    {
        // Remembered because only a segment of unknown size may end without the parser completing.
        m_segmentSizeKnown = metadata.size != webm::kUnknownElementSize;
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnTrackEntry(const webm::ElementMetadata &, const webm::TrackEntry &entry) override
    {
        // The first audio track wins, whatever its codec. If it is not Opus, the file counts as
        // NotOpus even when an Opus track follows.
        if (m_trackNumber || entry.track_type.value() != webm::TrackType::kAudio)
            return webm::Status(webm::Status::kOkCompleted);
        m_trackNumber = entry.track_number.value();
        m_isOpus = entry.codec_id.value() == "A_OPUS";
        // The container's channel count is the fallback; a valid OpusHead below replaces it.
        m_track.channels = static_cast<int>(entry.audio.value().channels.value());
        const std::vector<std::uint8_t> &head = entry.codec_private.value();
        // OpusHead: magic (8), version (1), channels (1), pre-skip (2, little-endian), ...
        if (head.size() >= 19 && std::memcmp(head.data(), "OpusHead", 8) == 0) {
            m_track.channels = head[9];
            // Low byte first: the bytes 0x38 0x01 give 56 + 256 = 312 samples.
            m_track.preSkip = head[10] | (head[11] << 8);
        }
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnSimpleBlockBegin(
        const webm::ElementMetadata &, const webm::SimpleBlock &block, webm::Action *action) override
    {
        return blockBegin(block.track_number, action);
    }

    webm::Status OnBlockBegin(const webm::ElementMetadata &, const webm::Block &block, webm::Action *action) override
    {
        return blockBegin(block.track_number, action);
    }

    webm::Status OnFrame(const webm::FrameMetadata &metadata, webm::Reader *reader, std::uint64_t *remaining) override
    {
        // A frame is a slice of the file: keep a view of it and let the parser move past it.
        while (*remaining > 0) {
            std::uint64_t skipped = 0;
            // Skip may cover only part of the frame, hence the loop. A frame cut off by the end of
            // the file returns here, before its packet is added.
            const webm::Status status = reader->Skip(*remaining, &skipped);
            *remaining -= skipped;
            if (!status.ok())
                return status;
        }
        // Empty frames are dropped before the limit is tested, so they neither count nor reach the
        // decoder.
        if (metadata.size == 0)
            return webm::Status(webm::Status::kOkCompleted);
        // The limit itself is allowed: with 400, the 401st packet stops the parse. The status only
        // halts the parser; m_tooLong is what tells the caller why.
        if (m_track.packets.size() == m_maxPackets) {
            m_tooLong = true;
            return webm::Status(webm::Status::kNotEnoughMemory);
        }
        // The reader starts at the file's first byte, so the frame's position is also its offset
        // in m_file.
        m_track.packets.push_back(m_file.substr(metadata.position, metadata.size));
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnSimpleBlockEnd(const webm::ElementMetadata &metadata, const webm::SimpleBlock &) override
    {
        return blockEnd(metadata);
    }

    webm::Status OnBlockGroupEnd(const webm::ElementMetadata &metadata, const webm::BlockGroup &) override
    {
        // The end of the group is what counts, not that of its Block, since other elements may
        // follow the Block inside the group.
        return blockEnd(metadata);
    }

    bool isWebm() const { return m_isWebm; }
    bool isOpus() const { return m_trackNumber && m_isOpus; }
    bool tooLong() const { return m_tooLong; }
    bool segmentSizeKnown() const { return m_segmentSizeKnown; }
    std::uint64_t lastBlockEnd() const { return m_lastBlockEnd; }
    // Moves the packets out, so it must be the last call made on the collector.
    OpusTrack take() { return std::move(m_track); }

private:
    // Until a track is chosen every block is skipped, so blocks that come before the track entry
    // yield no packets.
    webm::Status blockBegin(std::uint64_t track, webm::Action *action)
    {
        *action = m_trackNumber && track == *m_trackNumber ? webm::Action::kRead : webm::Action::kSkip;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status blockEnd(const webm::ElementMetadata &metadata)
    {
        // Offset just past the element: position 100, a 2-byte header and 50 bytes of content give
        // 152.
        m_lastBlockEnd = metadata.position + metadata.header_size + metadata.size;
        return webm::Status(webm::Status::kOkCompleted);
    }

    std::string_view m_file;
    std::size_t m_maxPackets;
    OpusTrack m_track;
    std::optional<std::uint64_t> m_trackNumber;
    bool m_isWebm = false;
    bool m_isOpus = false;
    // Starts as true so that a file without any segment can never pass for a live recording.
    bool m_segmentSizeKnown = true;
    bool m_tooLong = false;
    std::uint64_t m_lastBlockEnd = 0;
};

} // namespace

Result<OpusTrack, DemuxError> demuxWebmOpus(std::string_view file, std::chrono::seconds maxDuration)
{
    ViewReader reader(file);
    // One second allows 400 packets and a minute 24000. Longer packets reach that count later, so
    // this limits the number of packets, not the exact playing time.
    OpusCollector collector(file, static_cast<std::size_t>(maxDuration.count()) * packetsPerSecond);
    webm::WebmParser parser;
    const webm::Status status = parser.Feed(&collector, &reader);
    // A live recording has no declared end, so running out of bytes is accepted only if the last
    // block ended on the file's last byte. A block cut in half leaves bytes after lastBlockEnd and
    // fails this test, as does a recording without any block.
    const bool cleanLiveEnd = status.code == webm::Status::kEndOfFile && !collector.segmentSizeKnown()
        && collector.lastBlockEnd() == file.size();
    // Tested first because stopping at the limit also leaves a failing status, which would
    // otherwise be reported as Unreadable.
    if (collector.tooLong())
        return err(DemuxError::TooLong);
    if (!collector.isWebm() || (!status.completed_ok() && !cleanLiveEnd))
        return err(DemuxError::Unreadable);
    if (!collector.isOpus())
        return err(DemuxError::NotOpus);
    // A complete file whose Opus track has no blocks also succeeds, with an empty packet list.
    return collector.take();
}

} // namespace parlora::service
