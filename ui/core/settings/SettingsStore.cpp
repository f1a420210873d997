/*
 * Gives keyed access to the settings file without keeping its contents in memory. Reads go
 * straight to the file under the mutex, while set and remove pass a small edit to change, which
 * does the locking, reading and writing around it.
 */
#include "ui/core/settings/SettingsStore.h"

#include "base/BuildConfig.h"
#include "ui/core/settings/SettingsFile.h"

#include <QStandardPaths>

namespace parlora {

SettingsStore::SettingsStore(QString filePath) : m_filePath(std::move(filePath))
{ }

QString SettingsStore::defaultFilePath()
{
    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return configDir + '/' + QString::fromUtf8(build::productName) + "/settings.json";
}

std::optional<QString> SettingsStore::get(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    // Needs no cross-process lock: the file is replaced atomically, so a reader gets the old
    // object or the new one, whole.
    const QJsonValue value = settings_file::read(m_filePath).object.value(key);
    // A value of another JSON type, such as a bare true, counts as absent.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// The edit works on the freshly read object and returns whether anything changed; false leaves the
// file untouched.
template <typename Change>
void SettingsStore::change(Change change)
{
    // Taken before the file lock, so that threads sharing this store queue here and do not use up
    // each other's one-second wait for the file lock.
    QMutexLocker lock(&m_mutex);
    const settings_file::CrossProcessLock crossProcess(m_filePath);
    settings_file::Contents contents = settings_file::read(m_filePath);
    if (!change(contents.object))
        return;
    // Must come before the write, which would otherwise replace the broken file and lose its text.
    if (contents.broken)
        settings_file::moveAside(m_filePath);
    settings_file::write(m_filePath, contents.object);
}

void SettingsStore::set(const QString &key, const QString &value)
{
    change([&](QJsonObject &object) {
        object.insert(key, value);
        return true;
    });
}

void SettingsStore::remove(const QString &key)
{
    change([&](QJsonObject &object) {
        // Skips rewriting the file for an absent key. A broken file reads as an empty object, so a
        // removal leaves it where it is.
        if (!object.contains(key))
            return false;
        object.remove(key);
        return true;
    });
}

} // namespace parlora
