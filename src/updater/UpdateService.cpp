/*
 * Runs update checks and installations through short-lived installers, one for each operation. A
 * check stores its result in Pending and updates the tray label; install() takes that record out
 * and sets m_installing, which only a failure clears. While the flag is set, further install()
 * calls just join the waiting callers, tray clicks are ignored, background checks are postponed
 * and a finishing check leaves Pending alone. The service's own members have no lock, so its
 * methods must run on the object's thread.
 */
#include "src/updater/UpdateService.h"

#include "src/updater/install/Logging.h"

#include <utility>

namespace parlora::updater {
namespace {

const QString checkForUpdates = QStringLiteral("Check for updates");
const QString checking = QStringLiteral("Checking for updates\u2026");
const QString upToDate = QStringLiteral("Parlora is up to date");
const QString checkFailed = QStringLiteral("Couldn't check for updates");
const QString updating = QStringLiteral("Updating Parlora\u2026");

QString updateTo(const QString &version)
{
    return QStringLiteral("Update to %1 and restart").arg(version);
}

} // namespace

UpdateService::UpdateService(std::shared_ptr<Pending> pending, UpdateServiceParts parts, QObject *parent)
    : QObject(parent), m_pending(std::move(pending)), m_parts(std::move(parts))
{
    m_nextCheck.setSingleShot(true);
    // The timer is single-shot: checkInBackground() has to arm it again each time, or background
    // checking ends.
    connect(&m_nextCheck, &QTimer::timeout, this, &UpdateService::checkInBackground);
}

UpdateService::~UpdateService() = default;

void UpdateService::start(CheckSchedule schedule)
{
    m_schedule = schedule;
    m_nextCheck.start(m_schedule.first);
}

// When no installer can be made, `done` runs before this function returns; otherwise it runs
// later, once the answer is back. Callers must have their state ready for both cases.
template <typename T>
void UpdateService::withInstaller(
    std::function<void(UpdateInstaller &, Callback<T, QString>)> work, Callback<T, QString> done)
{
    auto made = m_parts.makeInstaller();
    if (!made) {
        done(err(std::move(made).error()));
        return;
    }
    // Several installers can be at work together, so each answer carries the key of the one to
    // erase.
    const quint64 key = m_nextKey++;
    UpdateInstaller &installer = *m_working.emplace(key, std::move(made).value()).first->second;
    // Queued, so that the installer is never destroyed inside its own call.
    work(installer, whenAlive(this, [this, key, done = std::move(done)](Result<T, QString> answer) {
        m_working.erase(key);
        done(std::move(answer));
    }));
}

void UpdateService::check(Callback<std::optional<QString>, QString> done)
{
    withInstaller<std::optional<UpdateRecord>>(
        [](UpdateInstaller &installer, Callback<std::optional<UpdateRecord>, QString> answer) {
            installer.check(std::move(answer));
        },
        [this, done = std::move(done)](Result<std::optional<UpdateRecord>, QString> checked) {
            if (!checked) {
                done(err(std::move(checked).error()));
                return;
            }
            std::optional<UpdateRecord> found = std::move(checked).value();
            // Copied out before `found` is moved into Pending, since the label, the signal and the
            // answer still need it.
            const std::optional<QString> version = found ? std::optional(found->version) : std::nullopt;
            // What the installation took must not be offered again while it runs.
            if (m_installing) {
                done(version);
                return;
            }
            // An empty result is stored too: it clears a version that an earlier check found.
            m_pending->replace(std::move(found));
            if (version) {
                m_parts.setLabel(updateTo(*version));
                emit updateAvailable(*version);
            }
            done(version);
        });
}

void UpdateService::install(Callback<Done, QString> done)
{
    if (m_installing) {
        m_installCallers.push_back(std::move(done));
        return;
    }
    // Taking the record, rather than reading it, means a failed installation leaves nothing
    // pending until another check finds it again.
    std::optional<UpdateRecord> record = m_pending->take();
    if (!record) {
        done(Done {});
        return;
    }
    // The flag and the caller are recorded before withInstaller(), which may fail at once;
    // installFailed() must then find this caller to answer.
    m_installing = true;
    m_installCallers.push_back(std::move(done));
    m_parts.setLabel(updating);
    // The installer is handed the record by reference: it lives until the answer is back.
    auto taken = std::make_shared<const UpdateRecord>(std::move(*record));
    withInstaller<Done>([taken](UpdateInstaller &installer,
                            Callback<Done, QString> answer) { installer.install(*taken, std::move(answer)); },
        [this, taken](Result<Done, QString> installed) {
            // After stop(), the answer is dropped: no restart, no label change, and the callers
            // stay unanswered.
            if (m_stopped)
                return;
            // A failed restart overwrites the successful result and so takes the same failure path
            // as a failed installation.
            if (installed && m_parts.restart)
                installed = m_parts.restart();
            if (!installed)
                installFailed(installed.error());
        });
}

void UpdateService::stop()
{
    m_stopped = true;
    m_nextCheck.stop();
    // Cancelling does not remove the entries here; each one leaves the map when its answer
    // arrives.
    for (const auto &[key, installer] : m_working)
        installer->cancel();
}

void UpdateService::installFailed(const QString &reason)
{
    qCWarning(lcUpdater).noquote().nospace() << "update failed: " << reason;
    m_installing = false;
    m_parts.setLabel(checkForUpdates);
    // The list is emptied before anyone is called, so a callback that calls install() again adds
    // to a fresh list, not the one being walked.
    for (const Callback<Done, QString> &caller : std::exchange(m_installCallers, {}))
        caller(err(reason));
}

void UpdateService::trayClicked()
{
    if (m_installing)
        return;
    // This only looks; install() does the taking. Its callback can be empty because
    // installFailed() logs the error and resets the label.
    if (m_pending->version()) {
        install([](const Result<Done, QString> &) {});
        return;
    }
    m_parts.setLabel(checking);
    check([this](Result<std::optional<QString>, QString> checked) {
        if (!checked) {
            qCWarning(lcUpdater).noquote().nospace() << "update check failed: " << checked.error();
            m_parts.setLabel(checkFailed);
        } else if (!checked.value()) {
            // When a version was found, neither branch runs, because check() has already set the
            // label to the offer.
            m_parts.setLabel(upToDate);
        }
    });
}

void UpdateService::checkInBackground()
{
    if (m_installing) {
        // Skips this round but keeps the schedule going in case the installation fails.
        m_nextCheck.start(m_schedule.every);
        return;
    }
    check([this](Result<std::optional<QString>, QString> checked) {
        if (!checked)
            qCWarning(lcUpdater).noquote().nospace() << "update check failed: " << checked.error();
        // Armed only after the answer, so the interval counts from the end of a check. With the
        // defaults, a first check that starts at 10 s and takes 5 s is followed by one at 10 + 5 +
        // 21600 = 21615 s.
        m_nextCheck.start(m_schedule.every);
    });
}

} // namespace parlora::updater
