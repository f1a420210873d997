#pragma once

#include "base/Async.h"
#include "src/updater/install/UpdateRecord.h"

#include <QString>

#include <optional>

namespace parlora::updater {

// The update installer as the update service drives it: made afresh from the configuration for
// every check, kept no longer than its work. Failures are the user-facing texts of the feed,
// download, signature and installation steps.
class UpdateInstaller
{
public:
    virtual ~UpdateInstaller() = default;

    // Asks the feed: the newer release for this machine, or none.
    virtual void check(Callback<std::optional<UpdateRecord>, QString> done) = 0;
    // Downloads the record's package, verifies its signature and puts it in place of the running
    // bundle. On success the caller restarts the program.
    virtual void install(const UpdateRecord &record, Callback<Done, QString> done) = 0;
    // The program is quitting: work that blocks gives up as soon as it can (a password prompt is
    // closed), and its answer no longer matters. Callable while its work runs on another thread.
    virtual void cancel() { }
};

} // namespace parlora::updater
