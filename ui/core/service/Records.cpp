/*
 * Turns the service's JSON objects into plain records, with one recordFromJson specialisation for
 * each record type. They read through small helpers that raise no error: a field of the wrong type
 * is treated like a missing one. Nested objects and lists go through the specialisation of their
 * own record type.
 */
#include "ui/core/service/Records.h"

#include <QJsonArray>
#include <QJsonValue>

namespace parlora {
namespace {

QString text(const QJsonObject &json, const char *key)
{
    return json.value(QLatin1String(key)).toString();
}

std::optional<QString> optionalText(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    // A null or a number gives no value, whereas an empty text counts as present.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

qint64 integer(const QJsonObject &json, const char *key)
{
    // A number with a fraction, such as 12.5, is not converted and reads as 0, just as a text
    // does.
    return json.value(QLatin1String(key)).toInteger();
}

bool flag(const QJsonObject &json, const char *key)
{
    return json.value(QLatin1String(key)).toBool();
}

// Ids are opaque: a number is kept in its decimal form so that it can go back into a path.
QString identifier(const QJsonValue &value)
{
    // The number 42 becomes the text 42; a value that is neither number nor text ends up empty.
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.toString();
}

// Reads an array of records; a missing key gives an empty list. An element that is not an object
// becomes a record of default values rather than being skipped, so the list is as long as the
// array.
template <typename Record>
QList<Record> list(const QJsonObject &json, const char *key)
{
    QList<Record> records;
    const QJsonArray array = json.value(QLatin1String(key)).toArray();
    records.reserve(array.size());
    for (const auto &item : array)
        records.append(recordFromJson<Record>(item.toObject()));
    return records;
}

} // namespace

template <>
UsageRecord recordFromJson(const QJsonObject &json)
{
    // The values are matched by position and must follow the order of the struct's members; both
    // are qint64, so a swap would still compile.
    return { integer(json, "words_used"), integer(json, "word_limit") };
}

template <>
TokenAnswer recordFromJson(const QJsonObject &json)
{
    return { text(json, "access_token") };
}

template <>
TranscriptionResult recordFromJson(const QJsonObject &json)
{
    TranscriptionResult result;
    result.text = text(json, "text");
    result.wordCount = integer(json, "word_count");
    result.language = optionalText(json, "language");
    result.translated = flag(json, "translated");
    // Without this check an answer lacking usage would look like 0 words used of a limit of 0.
    if (json.value(QLatin1String("usage")).isObject())
        result.usage = recordFromJson<UsageRecord>(json.value(QLatin1String("usage")).toObject());
    return result;
}

template <>
LanguageEntry recordFromJson(const QJsonObject &json)
{
    return { text(json, "code"), text(json, "name") };
}

template <>
LanguageCatalog recordFromJson(const QJsonObject &json)
{
    // The two flags are matched by position too: autoDetect comes before translation.
    return { list<LanguageEntry>(json, "languages"), flag(json, "auto_detect"), flag(json, "translation") };
}

template <>
Dictionary recordFromJson(const QJsonObject &json)
{
    QStringList terms;
    // A term that is not a text is kept as an empty one.
    for (const auto &term : json.value(QLatin1String("terms")).toArray())
        terms.append(term.toString());
    return { terms };
}

template <>
HistoryEntry recordFromJson(const QJsonObject &json)
{
    HistoryEntry entry;
    entry.id = identifier(json.value(QLatin1String("id")));
    entry.createdAt = text(json, "created_at");
    entry.status = text(json, "status");
    entry.text = text(json, "text");
    entry.wordCount = integer(json, "word_count");
    entry.language = optionalText(json, "language");
    entry.translated = flag(json, "translated");
    entry.hasAudio = flag(json, "has_audio");
    // Checked for a number so that an unknown duration stays distinct from one of 0 seconds.
    if (json.value(QLatin1String("audio_seconds")).isDouble())
        entry.audioSeconds = json.value(QLatin1String("audio_seconds")).toDouble();
    return entry;
}

template <>
HistoryList recordFromJson(const QJsonObject &json)
{
    return { list<HistoryEntry>(json, "items") };
}

template <>
PrivacySettings recordFromJson(const QJsonObject &json)
{
    return { flag(json, "save_audio") };
}

template <>
DeletionBatch recordFromJson(const QJsonObject &json)
{
    return { integer(json, "deleted"), flag(json, "more") };
}

} // namespace parlora
