/*
 * Carries the paste keys across the JSON boundary by storing their name in the host error's detail
 * and looking it up again on the other side. Both directions search the same table, so they cannot
 * disagree on a spelling.
 */
#include "src/host/bridge/PasteFailureWire.h"

#include <QLatin1String>

#include <algorithm>
#include <array>
#include <utility>

namespace parlora::host {
namespace {

// A new chord needs a row here, since both conversions know only these entries.
constexpr std::array<std::pair<PasteChord, QLatin1String>, 3> chordNames { {
    { PasteChord::ctrlV, QLatin1String("ctrl+v") },
    { PasteChord::ctrlShiftV, QLatin1String("ctrl+shift+v") },
    { PasteChord::shiftInsert, QLatin1String("shift+insert") },
} };

} // namespace

HostError pasteFailureToWire(PasteFailure failure)
{
    const auto named = std::find_if(
        chordNames.begin(), chordNames.end(), [&](const auto &entry) { return entry.first == failure.chord; });
    failure.error.detail = QJsonValue(named->second);
    return std::move(failure.error);
}

PasteFailure pasteFailureFromWire(HostError error)
{
    // Read before `error` is moved into the result below.
    const QString name = error.detail.toString();
    const auto named
        = std::find_if(chordNames.begin(), chordNames.end(), [&](const auto &entry) { return entry.second == name; });
    return PasteFailure { std::move(error), named == chordNames.end() ? PasteChord::ctrlV : named->first };
}

} // namespace parlora::host
