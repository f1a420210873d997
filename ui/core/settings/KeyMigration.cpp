/*
 * Carries stored values from an old key prefix to a new one, key by key, and finds nothing to do
 * when run again.
 */
#include "ui/core/settings/KeyMigration.h"

#include "ui/core/settings/SettingsStore.h"

namespace parlora {

void migrateKeys(SettingsStore &store, const QStringList &keys, const QString &oldPrefix, const QString &newPrefix)
{
    for (const QString &key : keys) {
        if (!key.startsWith(newPrefix))
            continue;
        // With the default prefixes, "parlora.tone" is looked up as "quillsong.tone".
        const QString oldKey = oldPrefix + key.mid(newPrefix.size());
        const std::optional<QString> oldValue = store.get(oldKey);
        if (!oldValue)
            continue;
        if (!store.get(key))
            store.set(key, *oldValue);
        // Comes after the set, so stopping in between leaves the value under both keys and a later
        // run finishes the job.
        store.remove(oldKey);
    }
}

} // namespace parlora
