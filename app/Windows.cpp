/*
 * Builds the logic of both windows on one host and joins their signals, so that neither window's
 * host calls the other directly. The microphones and cues come first because both windows use the
 * same ones, then the two hosts, then the windows that work through them. The signals are linked
 * last, once both ends exist.
 */
#include "app/Windows.h"

#include "src/app/Host.h"
#include "src/host/windows/WindowLabels.h"
#include "ui/core/settings/Preferences.h"

#include <QQmlExtensionPlugin>
#include <QQuickView>

// The main window's views import the view-models' module, which is linked in, not loaded.
Q_IMPORT_QML_PLUGIN(Parlora_MainPlugin)

namespace parlora::app {
namespace {

// Queued, as a window hears the other only after the call that told it has returned.
void link(PillWindowHost &pill, MainWindowHost &main, Host &host)
{
    constexpr auto later = Qt::QueuedConnection;
    QObject::connect(&host, &Host::dictationRequested, &pill, &PillHost::dictationRequested, later);
    QObject::connect(&main, &MainWindowHost::shortcutChangeAnnounced, &pill, &PillHost::shortcutChanged, later);
    QObject::connect(&pill, &PillWindowHost::shortcutAnnounced, &main, &DesktopAdapter::shortcutTakenUp, later);
    QObject::connect(&pill, &PillWindowHost::sessionExpiredAnnounced, &main, &DesktopAdapter::sessionExpired, later);
    QObject::connect(
        &pill, &PillWindowHost::keptClipsChangedAnnounced, &main, &DesktopAdapter::keptClipsChanged, later);
    QObject::connect(&host.shortcuts(), &host::GlobalShortcuts::desktopTriggerChanged, &main,
        &DesktopAdapter::desktopTriggerChanged, later);
}

} // namespace

// The lambdas capture the store and the appearance source themselves, not the `shared` parameter,
// which ends with the constructor. The host must already hold the main window, as its root object
// is fetched here without a null check.
Windows::Windows(Host &host, Shared shared)
    : m_microphones([&store = shared.store] { return Preferences(store).microphone().toUtf8(); })
    , m_cues([&store = shared.store, &appearance = shared.appearance] {
        // A desktop that says nothing about event sounds counts as allowing them: nullopt gives
        // true, so the user's setting decides. Either side saying no silences the cues.
        return Preferences(store).playSounds() && appearance.current().eventSounds.value_or(true);
    })
    , m_pillHost(host)
    , m_mainHost(host, shared.store, shared.keptClips, m_microphones, m_cues)
    , m_pill(m_pillHost, { shared.store, shared.keptClips, m_microphones, m_cues, shared.transport })
    , m_main(
          m_mainHost, host.windows().window(host::mainWindowLabel)->rootObject(), shared.transport, shared.appearance)
{
    link(m_pillHost, m_mainHost, host);
}

} // namespace parlora::app
