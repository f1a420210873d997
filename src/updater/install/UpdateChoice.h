#pragma once

#include "base/Result.h"
#include "src/updater/install/ReleaseDocument.h"
#include "src/updater/install/RunningProgram.h"
#include "src/updater/install/UpdateRecord.h"

#include <QString>

#include <optional>

namespace parlora::updater {

struct UpdateChoiceSettings {
    bool allowDowngrades = false; // any other version is an update, not only a higher one
    bool requireSignedVersion = false; // carried into the record for the signature check
};

// The update that `release` offers this program: none when it is not newer (or, with
// downgrades allowed, the same version); a failure when it has no package for this platform.
Result<std::optional<UpdateRecord>, QString> chooseUpdate(
    const ReleaseDocument &release, const RunningProgram &program, const UpdateChoiceSettings &settings);

} // namespace parlora::updater
