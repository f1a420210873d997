#pragma once

#include "ui/core/audio/Timekeeper.h"
#include "ui/main/DesktopAdapter.h"

#include <QObject>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace parlora {

// Changes the global shortcut: stores it, tells the pill window and waits for the pill's answer
// naming that accelerator. Runs may overlap; each waits for its own answer only.
class ShortcutChooser : public QObject
{
    Q_OBJECT

public:
    // The pill that has not answered by then is taken to have accepted.
    static constexpr std::chrono::milliseconds answerLimit { 3000 };

    ShortcutChooser(DesktopAdapter &adapter, std::shared_ptr<Timekeeper> time, QObject *parent = nullptr);
    ~ShortcutChooser() override;

    void choose(const QString &accelerator, std::function<void(ShortcutChoice)> done);

private:
    struct Run {
        QString accelerator;
        std::unique_ptr<Ticker> timer;
        std::function<void(ShortcutChoice)> done;
    };

    void answer(const QString &accelerator, bool ok);
    void finish(quint64 run, ShortcutChoice choice);

    DesktopAdapter &m_adapter;
    std::shared_ptr<Timekeeper> m_time;
    std::map<quint64, Run> m_runs;
    quint64 m_nextRun = 1;
};

} // namespace parlora
