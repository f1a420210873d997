#include "ui/core/settings/SettingsStore.h"

#include "base/BuildConfig.h"
#include "ui/core/settings/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace parlora {
namespace {

constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;

QHash<QString, QString> readFile(const QString &path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            qCWarning(lcSettings) << "cannot read" << path << file.errorString();
        return values;
    }
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        qCWarning(lcSettings) << "ignoring unreadable" << path << parseError.errorString();
        return values;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            values.insert(it.key(), it.value().toString());
    }
    return values;
}

} // namespace

SettingsStore::SettingsStore(QString filePath) : m_filePath(std::move(filePath))
{ }

QString SettingsStore::defaultFilePath()
{
    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return configDir + '/' + QString::fromUtf8(build::productName) + "/settings.json";
}

const QHash<QString, QString> &SettingsStore::values() const
{
    if (!m_values)
        m_values = readFile(m_filePath);
    return *m_values;
}

std::optional<QString> SettingsStore::get(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const auto &stored = values();
    const auto it = stored.constFind(key);
    if (it == stored.constEnd())
        return std::nullopt;
    return *it;
}

void SettingsStore::set(const QString &key, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    values();
    m_values->insert(key, value);
    write();
}

void SettingsStore::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    values();
    if (m_values->remove(key) > 0)
        write();
}

void SettingsStore::write() const
{
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcSettings) << "cannot create" << folder;
        return;
    }
    QFile::setPermissions(folder, ownerOnlyFolder);

    QJsonObject object;
    for (auto it = m_values->constBegin(); it != m_values->constEnd(); ++it)
        object.insert(it.key(), it.value());

    // The file holds the bearer token: restrict it before the first byte is written.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnlyFile)) {
        qCWarning(lcSettings) << "cannot write" << m_filePath << file.errorString();
        return;
    }
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    if (!file.commit())
        qCWarning(lcSettings) << "cannot write" << m_filePath << file.errorString();
}

} // namespace parlora
