/*
 * Keeps each change of shortcut as a numbered run until an answer or its timer ends it through
 * finish(), which calls `done` once.
 */
#include "ui/main/ShortcutChooser.h"

#include "ui/core/settings/Preferences.h"

namespace parlora {

ShortcutChooser::ShortcutChooser(DesktopAdapter &adapter, std::shared_ptr<Timekeeper> time, QObject *parent)
    : QObject(parent), m_adapter(adapter), m_time(std::move(time))
{
    connect(&m_adapter, &DesktopAdapter::shortcutTakenUp, this, &ShortcutChooser::answer);
}

ShortcutChooser::~ShortcutChooser() = default;

void ShortcutChooser::choose(const QString &accelerator, std::function<void(ShortcutChoice)> done)
{
    Preferences(m_adapter.storage()).setShortcut(accelerator);

    const quint64 id = m_nextRun++;
    auto &run = m_runs[id];
    run.accelerator = accelerator;
    run.done = std::move(done);
    run.timer = m_time->every(answerLimit, [this, id] { finish(id, {}); });
    // Announced last, when the run is already in the map, so even an immediate answer finds it.
    m_adapter.announceShortcutChanged();
}

void ShortcutChooser::answer(const QString &accelerator, bool ok)
{
    // Every run waiting for this accelerator hears the pill's one answer.
    std::vector<quint64> answered;
    for (const auto &[id, run] : m_runs) {
        if (run.accelerator == accelerator)
            answered.push_back(id);
    }
    // finish() erases from m_runs, so the ids are gathered first and the map is not changed while
    // it is walked.
    for (const quint64 id : answered)
        finish(id, ok ? ShortcutChoice {} : ShortcutChoice::taken());
}

void ShortcutChooser::finish(quint64 run, ShortcutChoice choice)
{
    const auto found = m_runs.find(run);
    if (found == m_runs.end())
        return;
    // Taken out of the map before `done` runs, so `done` may call choose() again, and the timer
    // lives until it returns.
    Run ended = std::move(found->second);
    m_runs.erase(found);
    ended.done(std::move(choice));
}

} // namespace parlora
