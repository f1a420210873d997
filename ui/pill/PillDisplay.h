#pragma once

#include "ui/pill/PillHost.h"
#include "ui/pill/PillStatus.h"

#include <QObject>
#include <QTimer>

namespace parlora {

// What the pill shows and when it hides: a status as text, and a final status that hides the
// pill after its own delay.
class PillDisplay : public QObject
{
    Q_OBJECT

public:
    explicit PillDisplay(PillHost &host);

    // Shows the status; a pending hide stays pending.
    void show(const PillStatus &status);
    // Shows the status and hides the pill after its delay, replacing any pending hide.
    void settle(const PillStatus &status);
    // A new dictation: whatever still shows stays until replaced.
    void keepShowing();
    void hideNow();

private:
    PillHost &m_host;
    QTimer m_hideTimer;
};

} // namespace parlora
