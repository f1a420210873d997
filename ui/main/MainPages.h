#pragma once

#include <QString>
#include <QStringList>

namespace parlora::main_pages {

// Tabs of the signed-in view, in the order shown.
inline const QString record = QStringLiteral("record");
inline const QString history = QStringLiteral("history");
inline const QString dictionary = QStringLiteral("dictionary");
inline const QStringList tabs { record, history, dictionary };

// The label of a tab's button.
inline QString tabLabel(const QString &tab)
{
    if (tab == record)
        return QStringLiteral("Record");
    if (tab == history)
        return QStringLiteral("History");
    return QStringLiteral("Dictionary");
}

// Pages that replace the tab view or the sign-in card; none is the empty text.
inline const QString terms = QStringLiteral("terms");
inline const QString privacy = QStringLiteral("privacy");
inline const QString deleteAccount = QStringLiteral("delete-account");
inline const QString privacySettings = QStringLiteral("privacy-settings");
inline const QStringList documents { terms, privacy, deleteAccount };

} // namespace parlora::main_pages
