#pragma once

#include "ui/pill/PillHost.h"

#include <QObject>

#include <functional>
#include <optional>

namespace parlora {

class Preferences;

// The one global shortcut that dictates: taken up from the store at start and whenever the main
// window changes it, each change answered, and the last combination that worked held again
// whenever a change fails.
class DictationShortcut : public QObject
{
    Q_OBJECT

public:
    DictationShortcut(PillHost &host, const Preferences &preferences, PillHost::ShortcutHandler onKey);

    // Takes up the stored shortcut now and on every settings change, announcing each outcome.
    void start();

    // Registers `accelerator` in place of the current one; yields false (taken) when that fails.
    void change(const QString &accelerator, std::function<void(bool ok)> done);

private:
    void takeUpStored();
    void settle(const QString &accelerator, bool ok);

    PillHost &m_host;
    const Preferences &m_preferences;
    PillHost::ShortcutHandler m_onKey;
    // The last combination whose registration worked; it is held unless a change is under way.
    std::optional<QString> m_working;
    // The latest change asked for, registered or being registered, until it is answered.
    std::optional<QString> m_requested;
};

} // namespace parlora
