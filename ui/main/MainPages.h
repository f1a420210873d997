#pragma once

#include <QString>
#include <QStringList>

namespace parlora::main_pages {

// The tabs of the signed-in view (their order and labels are in Screens.cpp).
inline const QString record = QStringLiteral("record");
inline const QString history = QStringLiteral("history");
inline const QString dictionary = QStringLiteral("dictionary");

// Pages that replace the tab view or the sign-in card; none is the empty text.
inline const QString terms = QStringLiteral("terms");
inline const QString privacy = QStringLiteral("privacy");
inline const QString deleteAccount = QStringLiteral("delete-account");
inline const QString privacySettings = QStringLiteral("privacy-settings");
inline const QStringList documents { terms, privacy, deleteAccount };

} // namespace parlora::main_pages
