#pragma once

#include "base/Result.h"

#include <QString>

#include <utility>

namespace parlora {

// How a host operation failed: a kind that callers decide on, and the text that the user reads.
// Callers never decide by reading the text.
struct HostError {
    enum class Kind {
        Failed, // anything else
        PermissionNeeded, // the system must allow Parlora first (typing into other apps)
        Unavailable, // this session or build has no such facility
    };
    Kind kind = Kind::Failed;
    QString message;

    static HostError failure(QString message) { return { Kind::Failed, std::move(message) }; }
};

// A host service's result, its failure text the error a window reads.
template <typename T>
Result<T, HostError> asHostError(Result<T, QString> result)
{
    if (!result)
        return err(HostError::failure(std::move(result).error()));
    return std::move(result).value();
}

} // namespace parlora
