#pragma once

#include "base/Async.h"
#include "src/updater/install/RunningProgram.h"
#include "src/updater/install/UpdateRecord.h"
#include "src/updater/install/UpdaterConfig.h"
#include "src/updater/install/UpdaterRequest.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <memory>
#include <optional>

namespace parlora::updater {

// Asks the configured feed endpoints, in order, for the release this program should update to.
// Works on the event loop of the thread that made it. Requests in flight end with the check:
// destroying it abandons them and their callbacks are not called.
class FeedCheck final : public QObject
{
public:
    // `extraAuthorities` are trusted beside the system's authorities, for this check's requests
    // only. Fails when there is no endpoint to ask.
    static Result<std::unique_ptr<FeedCheck>, QString> make(UpdaterConfig config, RunningProgram program,
        QList<QSslCertificate> extraAuthorities, TransferLimits limits = {});

    // The newer release for this machine, or none when the feed has none.
    void check(Callback<std::optional<UpdateRecord>, QString> done);

private:
    struct Run;

    FeedCheck(
        UpdaterConfig config, RunningProgram program, QList<QSslCertificate> extraAuthorities, TransferLimits limits);
    void askNext(const std::shared_ptr<Run> &run);
    void answered(class QNetworkReply &reply, const std::shared_ptr<Run> &run);

    UpdaterConfig m_config;
    RunningProgram m_program;
    QList<QSslCertificate> m_extraAuthorities;
    TransferLimits m_limits;
    QNetworkAccessManager m_network; // owns the replies: none outlives the check
};

} // namespace parlora::updater
