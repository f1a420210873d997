/*
 * Serves the main window's calls from the host's services and recasts their plain-text errors as
 * HostError. Some calls answer `done` before they return; login items are read and written on a
 * thread pool, and installations go to the update service, both answering later through whenAlive.
 * Callers must therefore cope with an answer inside their own call as well as with one that is
 * dropped because the owner is gone.
 */
#include "app/MainWindowHost.h"

#include "src/app/Host.h"
#include "ui/core/audio/Timekeeper.h"
#include "ui/core/settings/Preferences.h"

#include <QThreadPool>

namespace parlora::app {
namespace {

// File work: kept off the user-interface thread, answered back on the owner's.
template <typename T>
void withLoginItems(Host &host, QObject *owner, Callback<T, HostError> done,
    std::function<Result<T, QString>(const platform::LoginItems &)> work)
{
    const platform::LoginItems *loginItems = &host.loginItems();
    // whenAlive runs here, in the capture list, not inside the job, because it has to bind on the
    // owner's thread. The job itself refers only to the login items, which must outlive it.
    host.tasks().start([loginItems, work = std::move(work), done = whenAlive(owner, std::move(done))] {
        done(asHostError(work(*loginItems)));
    });
}

} // namespace

MainWindowUpdates::MainWindowUpdates(Host &host, QObject *parent) : DesktopUpdates(parent), m_host(host)
{
    connect(&m_host.updates(), &updater::UpdateService::updateAvailable, this, &DesktopUpdates::available);
}

void MainWindowUpdates::pending(Callback<std::optional<QString>, HostError> done)
{
    done(m_host.updates().pendingVersion());
}

// A successful installation is never answered: the program restarts.
void MainWindowUpdates::install(Callback<Done, HostError> done)
{
    m_host.updates().install(whenAlive(
        this, [done = std::move(done)](Result<Done, QString> installed) { done(asHostError(std::move(installed))); }));
}

// m_chooser is declared last, so the other members are ready when it receives this object, still
// under construction, and it is destroyed before them.
MainWindowHost::MainWindowHost(Host &host, SettingsStore &store, KeptClipStore &keptClips, Microphones &microphones,
    CuePlayer &cues, QObject *parent)
    : DesktopAdapter(parent)
    , m_host(host)
    , m_store(store)
    , m_keptClips(keptClips)
    , m_microphones(microphones)
    , m_cues(cues)
    , m_updates(host)
    , m_chooser(*this, systemTimekeeper())
{ }

void MainWindowHost::copyText(const QString &text, Callback<Done, HostError> done)
{
    done(asHostError(m_host.copyText(text)));
}

void MainWindowHost::ensureMicPermission(Callback<bool, HostError> done)
{
    // The desktop is not asked: the answer is yes, whatever the microphone's state.
    done(true);
}

bool MainWindowHost::mac() const
{
    return m_host.desktop().macKeyNames();
}

QString MainWindowHost::current() const
{
    return Preferences(m_store).shortcut();
}

QString MainWindowHost::desktopTrigger(const QString &accelerator) const
{
    return m_host.shortcuts().desktopTrigger(accelerator);
}

void MainWindowHost::choose(const QString &accelerator, std::function<void(ShortcutChoice)> done)
{
    m_chooser.choose(accelerator, std::move(done));
}

void MainWindowHost::get(Callback<bool, HostError> done)
{
    withLoginItems<bool>(
        m_host, this, std::move(done), [](const platform::LoginItems &loginItems) { return loginItems.status(); });
}

void MainWindowHost::set(bool on, Callback<Done, HostError> done)
{
    // `on` is captured by value, as set() may have returned before the job runs.
    withLoginItems<Done>(m_host, this, std::move(done),
        [on](const platform::LoginItems &loginItems) { return on ? loginItems.enable() : loginItems.disable(); });
}

} // namespace parlora::app
