/*
 * Examines WebM files in two independent ways, and measures how loud decoded audio is. parseWebm()
 * feeds the bytes to libwebm, whose callbacks fill a WebmSummary as elements go by;
 * decodeWithFfmpeg() passes them through a temporary file to the ffmpeg program and collects its
 * samples and complaints. The samples can then go to rms(), for instance to tell sound from
 * silence.
 */
#include "tests/support/WebmProbe.h"

#include <QProcess>
#include <QTemporaryFile>

#include <webm/buffer_reader.h>
#include <webm/callback.h>
#include <webm/webm_parser.h>

#include <cmath>
#include <cstring>

namespace parlora::test {

namespace {

// Writes into the caller's summary, which must outlive it. It also remembers the current cluster's
// time, because a block carries only its offset from that.
class SummaryCallback final : public webm::Callback
{
public:
    explicit SummaryCallback(WebmSummary &summary) : m_summary(summary) { }

    webm::Status OnEbml(const webm::ElementMetadata &, const webm::Ebml &ebml) override
    {
        m_summary.docType = ebml.doc_type.value();
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnTrackEntry(const webm::ElementMetadata &, const webm::TrackEntry &track) override
    {
        // Each track entry overwrites the one before, so of several tracks the last is reported.
        m_summary.codecId = track.codec_id.value();
        const auto &codecPrivate = track.codec_private.value();
        m_summary.codecPrivate.assign(codecPrivate.begin(), codecPrivate.end());
        m_summary.codecDelayNs = track.codec_delay.value();
        m_summary.seekPreRollNs = track.seek_pre_roll.value();
        m_summary.samplingFrequency = track.audio.value().sampling_frequency.value();
        m_summary.channels = track.audio.value().channels.value();
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnClusterBegin(
        const webm::ElementMetadata &, const webm::Cluster &cluster, webm::Action *action) override
    {
        ++m_summary.clusters;
        m_clusterTime = std::int64_t(cluster.timecode.value());
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnSimpleBlockBegin(
        const webm::ElementMetadata &, const webm::SimpleBlock &block, webm::Action *action) override
    {
        // A block at offset 20 in a cluster at 5000 is recorded as 5020.
        m_summary.blockTimesMs.push_back(m_clusterTime + block.timecode);
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }

private:
    WebmSummary &m_summary;
    std::int64_t m_clusterTime = 0;
};

} // namespace

WebmSummary parseWebm(const QByteArray &file)
{
    WebmSummary summary;
    SummaryCallback callback(summary);
    webm::BufferReader reader(std::vector<std::uint8_t>(file.begin(), file.end()));
    webm::WebmParser parser;
    const webm::Status status = parser.Feed(&callback, &reader);
    // A live stream's Segment has no size, so its end is the end of the data.
    summary.parsedToTheEnd = status.completed_ok() && reader.Position() == std::uint64_t(file.size());
    return summary;
}

DecodedAudio decodeWithFfmpeg(const QByteArray &file)
{
    QTemporaryFile webm;
    webm.open();
    webm.write(file);
    // ffmpeg opens the file by name, so bytes still in this process's buffer would be missing from
    // what it reads.
    webm.flush();
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { "-nostdin", "-v", "error", "-i", webm.fileName(), "-f", "s16le", "-ac", "1", "-ar", "48000", "-" });
    ffmpeg.waitForFinished(60'000);
    const QByteArray pcm = ffmpeg.readAllStandardOutput();
    DecodedAudio decoded;
    // Whole samples only: 7 bytes of output give 3 samples, and the odd byte is left out.
    decoded.samples.resize(size_t(pcm.size()) / sizeof(qint16));
    std::memcpy(decoded.samples.data(), pcm.constData(), decoded.samples.size() * sizeof(qint16));
    decoded.errors = QString::fromUtf8(ffmpeg.readAllStandardError()).trimmed();
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        decoded.errors += QStringLiteral(" (ffmpeg exit %1)").arg(ffmpeg.exitCode());
    return decoded;
}

double rms(std::span<const qint16> samples)
{
    double sum = 0;
    for (const qint16 sample : samples)
        sum += double(sample) * sample;
    // Samples 3 and -3 give 3, as squaring drops the sign. The check for none avoids dividing 0 by
    // 0.
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

} // namespace parlora::test
