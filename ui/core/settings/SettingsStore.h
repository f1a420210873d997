#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

namespace parlora {

// The user's token and choices: one JSON object of key -> text in a file only the user can read.
// Read once, then served from memory; every change rewrites the file atomically. Never fails
// towards its callers: an unreadable file reads as empty, a failed write is only logged. Safe to
// share between threads; one store per process.
class SettingsStore
{
public:
    explicit SettingsStore(QString filePath);

    // <config dir>/Parlora/settings.json, the config dir honouring $XDG_CONFIG_HOME.
    static QString defaultFilePath();

    std::optional<QString> get(const QString &key) const;
    void set(const QString &key, const QString &value);
    void remove(const QString &key);

    QString filePath() const { return m_filePath; }

private:
    const QHash<QString, QString> &values() const;
    void write() const;

    const QString m_filePath;
    mutable QMutex m_mutex;
    mutable std::optional<QHash<QString, QString>> m_values;
};

} // namespace parlora
