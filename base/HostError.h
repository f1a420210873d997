#pragma once

#include "base/Result.h"

#include <QString>

#include <utility>

namespace parlora {

// How a host operation failed: a kind that callers decide on, and the text that the user reads.
// Callers never decide by reading the text.
struct HostError {
    enum class Kind {
        failed, // anything else
        permission_needed, // the system must allow Parlora first (typing into other apps)
        unavailable, // this session or build has no such facility
    };
    Kind kind = Kind::failed;
    QString message;

    static HostError failure(QString message) { return { Kind::failed, std::move(message) }; }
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
