#pragma once

#include <QMutex>
#include <QString>

#include <optional>

namespace parlora {

// The user's token and choices: one JSON object of key -> text in a file only the user can read.
// Every call reads the file afresh, so that the other processes of ours that share it (the
// development sign-in tool, a second window's process) are seen at once; a change is a locked
// read-modify-write that keeps every key it does not touch. Never fails towards its callers: an
// unreadable file reads as empty, a failed write is only logged, and a file that cannot be parsed
// is moved aside rather than written over. Safe to share between threads.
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
    template <typename Change>
    void change(Change change);

    const QString m_filePath;
    mutable QMutex m_mutex;
};

} // namespace parlora
