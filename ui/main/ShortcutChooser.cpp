#include "ui/main/ShortcutChooser.h"

#include "ui/core/settings/SettingsKeys.h"
#include "ui/core/settings/SettingsStore.h"
#include "ui/core/shortcuts/ShortcutCatalog.h"

#include <QJsonObject>

namespace parlora {

ShortcutChooser::ShortcutChooser(DesktopAdapter &adapter, std::shared_ptr<Timekeeper> time, QObject *parent)
    : QObject(parent), m_adapter(adapter), m_time(std::move(time))
{ }

ShortcutChooser::~ShortcutChooser()
{
    for (const auto &[id, run] : m_runs) {
        if (run.listener)
            m_adapter.stopListening(*run.listener);
    }
}

void ShortcutChooser::choose(const QString &accelerator, std::function<void(ShortcutChoice)> done)
{
    m_adapter.storage().set(settings_keys::shortcut, accelerator);

    const quint64 id = m_nextRun++;
    auto &run = m_runs[id];
    run.accelerator = accelerator;
    run.done = std::move(done);
    run.timer = m_time->every(answerLimit, [this, id] { finish(id, {}); });
    // Listening before telling the pill, so that its answer cannot come first. Without a listener
    // no answer can come, and the timer decides.
    auto listener = m_adapter.listen(shortcuts::shortcutResultEvent,
        whenAlive(this, [this, id](const QJsonValue &payload) { answer(id, payload); }));
    if (listener)
        run.listener = listener.value();
    m_adapter.emitEvent(shortcuts::settingsChangedEvent, QJsonValue());
}

void ShortcutChooser::answer(quint64 run, const QJsonValue &payload)
{
    const auto found = m_runs.find(run);
    const QJsonObject result = payload.toObject();
    if (found == m_runs.end() || result.value("accelerator").toString() != found->second.accelerator)
        return;
    finish(run, result.value("ok").toBool() ? ShortcutChoice {} : ShortcutChoice::taken());
}

void ShortcutChooser::finish(quint64 run, ShortcutChoice choice)
{
    const auto found = m_runs.find(run);
    if (found == m_runs.end())
        return;
    Run ended = std::move(found->second);
    m_runs.erase(found);
    if (ended.listener)
        m_adapter.stopListening(*ended.listener);
    ended.done(std::move(choice));
}

} // namespace parlora
