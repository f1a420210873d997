/*
 * Packs a clip's description and sound into one byte array, and reads such a file back either as
 * the description alone or as the sound. Both readers go through readParts(), which checks the
 * marker, parses the JSON line and leaves the file positioned at the first sound byte. The clip's
 * id is not written, so a description read back has an empty one.
 */
#include "ui/core/keptclips/ClipFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace parlora::clip_file {
namespace {

const QByteArray marker = QByteArrayLiteral("parlora kept clip 1\n");
// A description is a few hundred bytes: anything longer is not ours.
constexpr qint64 descriptionLimit = 4096;

struct Parts {
    KeptClip clip;
    qint64 soundAt = 0;
    qint64 soundSize = 0;
};

// Opens `file` and reads up to the sound, which comes next.
std::optional<Parts> readParts(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.read(marker.size()) != marker)
        return std::nullopt;
    // A line longer than the limit comes back without its newline and is refused by the next
    // check.
    const QByteArray line = file.readLine(descriptionLimit);
    if (!line.endsWith('\n'))
        return std::nullopt;
    // Broken JSON yields an empty object, whose missing fields then fail the completeness check.
    const QJsonObject json = QJsonDocument::fromJson(line).object();
    Parts parts;
    parts.clip.account = json.value(QLatin1String("account")).toString();
    parts.clip.recordedAt
        = QDateTime::fromString(json.value(QLatin1String("recorded_at")).toString(), Qt::ISODateWithMs);
    // -1 marks a missing or non-integer length, since 0 is a length the check accepts.
    parts.clip.length = std::chrono::milliseconds(json.value(QLatin1String("length_ms")).toInteger(-1));
    parts.clip.mediaType = json.value(QLatin1String("media_type")).toString();
    parts.soundSize = json.value(QLatin1String("sound_bytes")).toInteger(-1);
    parts.soundAt = file.pos();
    // The size must match exactly, so a file cut short or added to is refused. With the 20-byte
    // marker and a 150-byte line the sound starts at 170, and sound_bytes of 5000 requires a file
    // of 5170 bytes.
    const bool complete = !parts.clip.account.isEmpty() && parts.clip.recordedAt.isValid()
        && parts.clip.length.count() >= 0 && !parts.clip.mediaType.isEmpty() && parts.soundSize > 0
        && file.size() == parts.soundAt + parts.soundSize;
    if (!complete)
        return std::nullopt;
    return parts;
}

} // namespace

QByteArray encode(const KeptClip &clip, const QByteArray &sound)
{
    const QJsonObject description {
        { "account", clip.account },
        { "recorded_at", clip.recordedAt.toUTC().toString(Qt::ISODateWithMs) },
        { "length_ms", qint64(clip.length.count()) },
        { "media_type", clip.mediaType },
        { "sound_bytes", sound.size() },
    };
    // Compact JSON has no line breaks of its own and escapes those in strings, so the first
    // newline after the marker ends the description.
    return marker + QJsonDocument(description).toJson(QJsonDocument::Compact) + '\n' + sound;
}

std::optional<KeptClip> readDescription(const QString &path)
{
    QFile file(path);
    const auto parts = readParts(file);
    if (!parts)
        return std::nullopt;
    return parts->clip;
}

std::optional<AudioData> readSound(const QString &path)
{
    QFile file(path);
    const auto parts = readParts(file);
    if (!parts)
        return std::nullopt;
    AudioData sound { file.read(parts->soundSize), parts->clip.mediaType };
    // A read that stops early must not pass for the whole sound.
    if (sound.bytes.size() != parts->soundSize)
        return std::nullopt;
    return sound;
}

} // namespace parlora::clip_file
