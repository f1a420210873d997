#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace parlora::test {

// What libwebm's parser, a reader we did not write, finds in a WebM file.
struct WebmSummary {
    // Every element was read and the data ended between elements.
    bool parsedToTheEnd = false;
    std::string docType;
    std::string codecId;
    std::string codecPrivate;
    std::uint64_t codecDelayNs = 0;
    std::uint64_t seekPreRollNs = 0;
    double samplingFrequency = 0;
    std::uint64_t channels = 0;
    int clusters = 0;
    // Cluster timestamp plus block offset of every SimpleBlock, in order.
    std::vector<std::int64_t> blockTimesMs;
};

WebmSummary parseWebm(const QByteArray &file);

// The file decoded by ffmpeg to 48 kHz mono 16-bit samples, with whatever ffmpeg complained of.
struct DecodedAudio {
    std::vector<qint16> samples;
    QString errors;
};

DecodedAudio decodeWithFfmpeg(const QByteArray &file);

// Loudness as the root mean square of the samples; 0 for none.
double rms(std::span<const qint16> samples);

} // namespace parlora::test
