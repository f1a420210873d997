#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// What the dictation service answers. A field the answer lacks reads as empty, zero or false;
// fields whose absence means something are optional.
namespace parlora {

struct UsageRecord {
    qint64 wordsUsed = 0;
    qint64 wordLimit = 0;
};

struct TokenAnswer {
    QString accessToken;
};

struct TranscriptionResult {
    QString text;
    qint64 wordCount = 0;
    std::optional<QString> language;
    bool translated = false;
    std::optional<UsageRecord> usage;
};

struct LanguageEntry {
    QString code;
    QString name;
};

struct LanguageCatalog {
    QList<LanguageEntry> languages;
    bool autoDetect = false;
    bool translation = false;
};

struct Dictionary {
    QStringList terms;
};

struct HistoryEntry {
    QString id;
    QString createdAt;
    QString status;
    QString text;
    qint64 wordCount = 0;
    std::optional<QString> language;
    bool translated = false;
    bool hasAudio = false;
    std::optional<double> audioSeconds;
};

struct HistoryList {
    QList<HistoryEntry> items;
};

struct PrivacySettings {
    bool saveAudio = false;
};

struct DeletionBatch {
    qint64 deleted = 0;
    bool more = false;
};

// A recording as raw bytes with its media type (an audio clip sent, or one fetched back).
struct AudioData {
    QByteArray bytes;
    QString mediaType;
    // How long it was recorded for; zero when unknown (a clip fetched back).
    std::chrono::milliseconds length { 0 };
};

template <typename Record>
Record recordFromJson(const QJsonObject &json);

} // namespace parlora
