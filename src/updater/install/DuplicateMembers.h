#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace parlora::updater {

// The first member name given twice in one JSON object of `json`, at any depth, with escapes
// decoded ("a" and "\u0061" are the same name); none when every object's names are distinct.
// QJsonDocument keeps the last of two such members without a word. Meant for text that has
// parsed as JSON; any other bytes end the scan without harm.
std::optional<QString> firstDuplicateMember(QByteArrayView json);

} // namespace parlora::updater
