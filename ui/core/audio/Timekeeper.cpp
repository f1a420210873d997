/*
 * Supplies the real clock and real timers behind the Timekeeper interface. The tickers rest on
 * QTimer, so they fire only while the calling thread runs an event loop.
 */
#include "ui/core/audio/Timekeeper.h"

#include <QTimer>

namespace parlora {

namespace {

class QtTicker final : public Ticker
{
public:
    QtTicker(std::chrono::milliseconds interval, std::function<void()> tick)
    {
        // Qt's default coarse timers may be off by about 5% of the interval.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(tick));
        m_timer.start(interval);
    }

private:
    QTimer m_timer;
};

class SystemTimekeeper final : public Timekeeper
{
public:
    std::chrono::milliseconds now() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }

    std::unique_ptr<Ticker> every(std::chrono::milliseconds interval, std::function<void()> tick) override
    {
        return std::make_unique<QtTicker>(interval, std::move(tick));
    }
};

} // namespace

std::shared_ptr<Timekeeper> systemTimekeeper()
{
    // The object holds no state, so all callers can share one.
    static const auto instance = std::make_shared<SystemTimekeeper>();
    return instance;
}

} // namespace parlora
