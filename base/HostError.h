#pragma once

#include <QJsonValue>
#include <QString>

#include <utility>

namespace parlora {

// How a host operation or native command failed: a kind that callers decide on, and the text that
// the command answers with and the user reads. Callers never decide by reading the text.
struct HostError {
    enum class Kind {
        failed, // anything else
        not_permitted, // the permission table does not grant the calling window this operation
        permission_needed, // the system must allow Parlora first (typing into other apps)
        unavailable, // this session or build has no such facility
        not_found, // no native command by that name
    };
    Kind kind = Kind::failed;
    QString message;
    // What a native command adds for its typed call beside the bridge (the paste's keys).
    QJsonValue detail {};

    static HostError failure(QString message) { return { Kind::failed, std::move(message) }; }
};

} // namespace parlora
