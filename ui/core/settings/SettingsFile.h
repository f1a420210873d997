#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace parlora::settings_file {

// What the file holds: its object, or none when it exists but is not a JSON object.
struct Contents {
    QJsonObject object;
    bool broken = false;
};

Contents read(const QString &path);

// Renames a broken file to <path>.broken-<UTC time>, owner-only, so that nothing is lost.
void moveAside(const QString &path);

// Replaces the file atomically with `object`, owner-only from its first byte.
void write(const QString &path, const QJsonObject &object);

// Holds an exclusive lock on <path>.lock between our processes for a read-modify-write; holds
// nothing (and the change goes ahead unlocked) when the lock cannot be had within a second.
class CrossProcessLock
{
public:
    explicit CrossProcessLock(const QString &path);
    ~CrossProcessLock();
    CrossProcessLock(const CrossProcessLock &) = delete;
    CrossProcessLock &operator=(const CrossProcessLock &) = delete;

private:
    int m_fd = -1;
};

} // namespace parlora::settings_file
