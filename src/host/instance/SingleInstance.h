#pragma once

#include "src/host/instance/InstanceListener.h"

#include <QByteArrayList>
#include <QString>

#include <memory>

namespace parlora::host {

// How this launch of the program goes on after asking to be the only running copy.
struct InstanceClaim {
    enum class Outcome {
        // This is the running copy; `listener` holds the claim until an InstanceGuard serves it.
        Guarded,
        // A running copy has this launch's command line: end with status 0, creating nothing.
        HandedOver,
        // No running copy could be reached and none can be guarded against: run as an
        // independent copy (the reason is logged).
        Unguarded,
    };

    Outcome outcome = Outcome::Unguarded;
    std::unique_ptr<InstanceListener> listener; // set exactly when guarded
};

// Start-up's first step: hands this launch over to a running copy of our user's at
// `socketPath`, or becomes the running copy. `arguments` are the command line as the system
// gave it (main's argv, before anything rewrites it). Needs no Qt application and no display;
// blocks for at most a few seconds.
InstanceClaim claimSingleInstance(const QString &socketPath, const QByteArrayList &arguments);

} // namespace parlora::host
