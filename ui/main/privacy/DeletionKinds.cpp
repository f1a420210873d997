/*
 * Holds the wording for each kind of deletion and the message shown after one has ended. The texts
 * are looked up by the numeric value of the kind, which ties the table to the enum.
 */
#include "ui/main/privacy/DeletionKinds.h"

#include <array>

namespace parlora {

namespace {

// The order must follow DeletionKind: Recordings is 0, History 1 and Account 2. Reordering one
// without the other would put the wrong warning on a deletion that can't be undone.
const std::array<DeletionTexts, 3> texts { {
    { QStringLiteral("Delete all my recordings"), QStringLiteral("Deleting…"),
        QStringLiteral("Delete all your recordings?"),
        QStringLiteral("Your saved audio is deleted, including archived copies. Your transcripts stay. This can't be "
                       "undone.") },
    { QStringLiteral("Delete all my history"), QStringLiteral("Deleting…"), QStringLiteral("Delete all your history?"),
        QStringLiteral("All your dictations and their recordings are deleted. Your dictionary, settings and weekly "
                       "word count stay. This can't be undone.") },
    { QStringLiteral("Delete my account"), QStringLiteral("Deleting account…"), QStringLiteral("Delete your account?"),
        QStringLiteral("Your account, recordings, history, dictionary, settings and word count are permanently "
                       "deleted and you are signed out. This can't be undone.") },
} };

} // namespace

// The reference points into the constant table, so callers may keep it. A kind without a row makes
// at() throw.
const DeletionTexts &deletionTexts(DeletionKind kind)
{
    return texts.at(static_cast<std::size_t>(kind));
}

// Handles recordings and history only. A total of 1 takes the singular, while 0 takes the plural:
// "Deleted 0 recordings".
QString deletionDoneMessage(DeletionKind kind, qint64 total)
{
    if (kind == DeletionKind::History)
        return total == 1 ? QStringLiteral("Deleted 1 history entry")
                          : QStringLiteral("Deleted %1 history entries").arg(total);
    return total == 1 ? QStringLiteral("Deleted 1 recording") : QStringLiteral("Deleted %1 recordings").arg(total);
}

} // namespace parlora
