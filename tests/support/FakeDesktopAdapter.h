#pragma once

#include "tests/support/FakeTimekeeper.h"
#include "ui/core/audio/CuePlayer.h"
#include "ui/core/audio/Microphones.h"
#include "ui/core/keptclips/KeptClipStore.h"
#include "ui/core/settings/Preferences.h"
#include "ui/core/settings/SettingsStore.h"
#include "ui/core/shortcuts/ShortcutCatalog.h"
#include "ui/main/DesktopAdapter.h"
#include "ui/main/ShortcutChooser.h"

#include <QHash>
#include <QTemporaryDir>

#include <memory>

namespace parlora::test {

// The update service as the banner sees it: what `pending` answers, and the answers `install` gives
// in turn (left unanswered when none is queued, as when the program restarts).
class FakeUpdates final : public DesktopUpdates
{
public:
    void pending(Callback<std::optional<QString>, HostError> done) override { done(pendingUpdate); }
    void install(Callback<Done, HostError> done) override
    {
        ++installCalls;
        if (!installAnswers.isEmpty())
            done(installAnswers.takeFirst());
    }

    Result<std::optional<QString>, HostError> pendingUpdate = std::optional<QString>();
    QList<Result<Done, HostError>> installAnswers;
    int installCalls = 0;
};

// The host as the main window's screens see it: a real settings store in a temporary folder,
// what the window tells the pill kept in memory, the clock in the test's hands. The pill's and the
// update service's signals are emitted by the test.
class FakeDesktopAdapter final : public DesktopAdapter,
                                 private DesktopAdapter::Shortcuts,
                                 private DesktopAdapter::Autostart
{
public:
    SettingsStore &storage() override { return m_store; }
    KeptClipStore &keptClips() override { return kept; }
    Microphones &microphones() override { return m_microphones; }
    CuePlayer &cues() override { return m_cues; }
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
    FakeUpdates &updates() override { return m_updates; }
    void announceShortcutChanged() override
    {
        ++shortcutChanges;
        if (pillAnswers)
            pillAnswers();
    }

    std::shared_ptr<FakeTimekeeper> time = std::make_shared<FakeTimekeeper>();
    QTemporaryDir keptFolder;
    KeptClipStore kept { keptFolder.path() };
    QStringList copied;
    // How often the pill was told that the stored shortcut changed, and its reaction then.
    int shortcutChanges = 0;
    std::function<void()> pillAnswers;
    bool launchAtLogin = false;
    bool copyFails = false;
    bool autostartFails = false;
    // What the desktop says of the keys it bound, by accelerator.
    QHash<QString, QString> desktopTriggers;

private:
    bool mac() const override { return false; }
    QString current() const override { return m_preferences.shortcut(); }
    void choose(const QString &accelerator, std::function<void(ShortcutChoice)> done) override
    {
        m_chooser.choose(accelerator, std::move(done));
    }
    QString desktopTrigger(const QString &accelerator) const override { return desktopTriggers.value(accelerator); }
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

    QTemporaryDir m_dir;
    SettingsStore m_store { m_dir.path() + "/settings.json" };
    // The machine's real inputs, as the record screen's list shows them.
    Microphones m_microphones { [this] { return Preferences(m_store).microphone().toUtf8(); } };
    CuePlayer m_cues { [] { return false; } };
    Preferences m_preferences { m_store };
    FakeUpdates m_updates;
    ShortcutChooser m_chooser { *this, time };
};

} // namespace parlora::test
