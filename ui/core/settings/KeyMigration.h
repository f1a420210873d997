#pragma once

#include <QStringList>

namespace parlora {

class SettingsStore;

// Moves values saved under `oldPrefix` to the same key under `newPrefix`, never overwriting a
// value already there; the old keys are removed. Keys not starting with `newPrefix` are skipped.
void migrateKeys(SettingsStore &store, const QStringList &keys, const QString &oldPrefix = QStringLiteral("quillsong."),
    const QString &newPrefix = QStringLiteral("parlora."));

} // namespace parlora
