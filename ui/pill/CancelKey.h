#pragma once

#include "ui/pill/PillHost.h"

#include <QObject>

#include <functional>

namespace parlora {

// Escape as the cancel key of a dictation: held from the start of a dictation to its end, and
// left to the other applications in between.
class CancelKey : public QObject
{
    Q_OBJECT

public:
    CancelKey(PillHost &host, std::function<void()> onCancel);

    // Registers Escape unless it is held; when that fails the dictation goes on without it.
    void hold();
    void release();

private:
    PillHost &m_host;
    std::function<void()> m_onCancel;
    bool m_held = false;
};

} // namespace parlora
