#pragma once

#include <QString>

#include <optional>

namespace parlora {

enum class DeletionKind { Recordings, History, Account };

// What the privacy settings page shows for one kind of deletion.
struct DeletionTexts {
    QString button;
    QString busyButton;
    QString title;
    QString body;
};

const DeletionTexts &deletionTexts(DeletionKind kind);

// After a deletion of recordings or history of `total` items; it ends without a full stop.
QString deletionDoneMessage(DeletionKind kind, qint64 total);

} // namespace parlora
