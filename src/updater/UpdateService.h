#pragma once

#include "base/Async.h"
#include "src/updater/Pending.h"
#include "src/updater/install/UpdateInstaller.h"

#include <QLatin1String>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace parlora::updater {

using InstallerFactory = std::function<Result<std::unique_ptr<UpdateInstaller>, QString>()>;

// What the service reaches beyond itself.
struct UpdateServiceParts {
    // A fresh installer from the build's configuration, for each check and installation.
    InstallerFactory makeInstaller;
    // set_update_label: the tray's update item.
    std::function<void(const QString &text)> setLabel;
    // Starts the new version in place of this process, after a successful installation; a
    // failure leaves this process running as it was, with the text of why.
    std::function<Result<Done, QString>()> restart;
};

// When background checks run: the first after `first`, then each `every` after the end of the
// one before.
struct CheckSchedule {
    std::chrono::milliseconds first = std::chrono::seconds(10);
    std::chrono::milliseconds every = std::chrono::seconds(21'600);
};

// Keeps the program current: checks the feed in the background and when the tray's update item
// is chosen, keeps what a check found in Pending, tells the tray and the windows, and installs it
// when asked, then restarts. Used on its own thread (the user-interface thread); the installer's
// answers come back to it there. Checks and installations never wait for one another.
class UpdateService : public QObject
{
    Q_OBJECT

public:
    UpdateService(std::shared_ptr<Pending> pending, UpdateServiceParts parts, QObject *parent = nullptr);
    ~UpdateService() override;

    // Starts the background checks; once, after the tray exists. Their failures are only logged.
    void start(CheckSchedule schedule = {});

    // One check: its result replaces Pending; a found update sets the tray's "Update to V and
    // restart" and emits updateAvailable. Yields V, or none when there is no newer version;
    // a failure leaves Pending as it was.
    void check(Callback<std::optional<QString>, QString> done);

    // Takes the pending update and installs it, showing "Updating Parlora…". Yields success at
    // once when nothing was pending; on a failure (logged) the tray reads "Check for updates" again
    // and the update is dropped. A successful installation restarts the program and yields nothing;
    // a restart that fails is a failure too.
    // Asked while an installation runs, it starts none and yields what that one yields.
    void install(Callback<Done, QString> done);

    // The tray's update item: installs the pending update, or else checks and shows the outcome
    // in the item's text. Does nothing while an installation runs.
    void trayClicked();

    // The program is quitting: installations give up (a password prompt is closed), background
    // checks stop, and nothing restarts the program any more.
    void stop();

    // The version of the pending update, if any.
    std::optional<QString> pendingVersion() const { return m_pending->version(); }

signals:
    void updateAvailable(const QString &version);

private:
    // Makes an installer, lets `work` start it, and keeps it until its answer is back here.
    template <typename T>
    void withInstaller(std::function<void(UpdateInstaller &, Callback<T, QString>)> work, Callback<T, QString> done);
    void checkInBackground();
    void installFailed(const QString &reason);

    std::shared_ptr<Pending> m_pending;
    UpdateServiceParts m_parts;
    CheckSchedule m_schedule;
    QTimer m_nextCheck;
    // The installers at work, each kept until its answer has arrived.
    std::map<quint64, std::unique_ptr<UpdateInstaller>> m_working;
    quint64 m_nextKey = 0;
    // Set while an installation runs: its callers, answered together.
    bool m_installing = false;
    bool m_stopped = false;
    std::vector<Callback<Done, QString>> m_installCallers;
};

} // namespace parlora::updater
