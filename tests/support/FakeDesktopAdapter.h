#pragma once

#include "tests/support/FakeTimekeeper.h"
#include "ui/core/keptclips/KeptClipStore.h"
#include "ui/core/settings/SettingsStore.h"
#include "ui/core/shortcuts/ShortcutCatalog.h"
#include "ui/main/DesktopAdapter.h"
#include "ui/main/ShortcutChooser.h"

#include <QTemporaryDir>

#include <map>
#include <memory>

namespace parlora::test {

// The host as the main window's screens see it: a real settings store in a temporary folder,
// events kept in memory and delivered when the test says so, the clock in the test's hands.
class FakeDesktopAdapter final : public DesktopAdapter,
                                 private DesktopAdapter::Shortcuts,
                                 private DesktopAdapter::Autostart,
                                 private DesktopAdapter::Updates
{
public:
    SettingsStore &storage() override { return m_store; }
    KeptClipStore &keptClips() override { return kept; }
    void copyText(const QString &text, Callback<Done, HostError> done) override
    {
        if (copyFails) {
            done(err(HostError::failure(QStringLiteral("no clipboard"))));
            return;
        }
        copied.append(text);
        done(Done {});
    }
    void ensureMicPermission(Callback<bool, HostError> done) override { done(true); }
    DesktopAdapter::Shortcuts &shortcuts() override { return *this; }
    DesktopAdapter::Updates &updates() override { return *this; }

    Result<ListenerId, HostError> listen(const QString &event, EventHandler handler) override
    {
        m_listeners[m_nextListener] = { event, std::move(handler) };
        return m_nextListener++;
    }
    void stopListening(ListenerId id) override { m_listeners.erase(id); }
    void emitEvent(const QString &event, const QJsonValue &) override
    {
        emitted.append(event);
        if (onEmit)
            onEmit(event);
    }

    // Hands the payload to every listener of the event, as the host's event bus would.
    void deliver(const QString &event, const QJsonValue &payload)
    {
        const auto listeners = m_listeners;
        for (const auto &[id, listener] : listeners) {
            if (listener.first == event)
                listener.second(payload);
        }
    }
    int listeners() const { return int(m_listeners.size()); }

    std::shared_ptr<FakeTimekeeper> time = std::make_shared<FakeTimekeeper>();
    QTemporaryDir keptFolder;
    KeptClipStore kept { keptFolder.path() };
    QStringList copied;
    QStringList emitted;
    // The other window's reaction, at the moment of the emission.
    std::function<void(const QString &event)> onEmit;
    bool launchAtLogin = false;
    bool copyFails = false;
    bool autostartFails = false;
    // The update service: what `pending` answers, and the answers `install` gives in turn (left
    // unanswered when none is queued, as when the program restarts).
    Result<std::optional<QString>, HostError> pendingUpdate = std::optional<QString>();
    QList<Result<Done, HostError>> installAnswers;
    int installCalls = 0;

private:
    bool mac() const override { return false; }
    QString current() const override { return readShortcut(m_store); }
    void choose(const QString &accelerator, std::function<void(ShortcutChoice)> done) override
    {
        m_chooser.choose(accelerator, std::move(done));
    }
    DesktopAdapter::Autostart &autostart() override { return *this; }
    void get(Callback<bool, HostError> done) override
    {
        if (autostartFails)
            done(err(HostError::failure(QStringLiteral("no login items"))));
        else
            done(launchAtLogin);
    }
    void set(bool on, Callback<Done, HostError> done) override
    {
        if (autostartFails) {
            done(err(HostError::failure(QStringLiteral("no login items"))));
            return;
        }
        launchAtLogin = on;
        done(Done {});
    }

    void pending(Callback<std::optional<QString>, HostError> done) override { done(pendingUpdate); }
    Result<Subscription, HostError> onAvailable(AvailableHandler handler) override
    {
        const ListenerId id = m_nextListener++;
        m_listeners[id] = { QStringLiteral("update-available"),
            [handler = std::move(handler)](const QJsonValue &payload) { handler(payload["version"].toString()); } };
        return Subscription([this, id] { m_listeners.erase(id); });
    }
    void install(Callback<Done, HostError> done) override
    {
        ++installCalls;
        if (!installAnswers.isEmpty())
            done(installAnswers.takeFirst());
    }

    QTemporaryDir m_dir;
    SettingsStore m_store { m_dir.path() + "/settings.json" };
    std::map<ListenerId, std::pair<QString, EventHandler>> m_listeners;
    ListenerId m_nextListener = 1;
    ShortcutChooser m_chooser { *this, time };
};

} // namespace parlora::test
