#pragma once

#include "base/Result.h"

#include <QString>

#include <memory>

namespace parlora::platform {

// Starting the program when the user logs in. Failures are texts shown to the user as they stand.
class LoginItems
{
public:
    virtual ~LoginItems() = default;

    // Whether the program is set to start at login.
    virtual Result<bool, QString> status() const = 0;
    virtual Result<Done, QString> enable() const = 0;
    virtual Result<Done, QString> disable() const = 0;
};

// The login mechanism of this platform for the running executable; fails when the executable's
// own path can't be resolved.
Result<std::unique_ptr<LoginItems>, QString> createLoginItems();

} // namespace parlora::platform
