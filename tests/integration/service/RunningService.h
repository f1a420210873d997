#pragma once

#include "service/Service.h"

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace parlora::test {

// The dictation service running in this process on a free loopback port, with its data in a
// temporary folder and a clock that tests move forward.
class RunningService
{
public:
    // A fixed Wednesday, 2026-03-04 10:00 UTC: the quota resets on Monday 2026-03-09.
    static constexpr std::chrono::sys_seconds start {
        std::chrono::sys_days(std::chrono::year(2026) / std::chrono::March / 4) + std::chrono::hours(10)
    };

    explicit RunningService(std::function<void(service::ServiceConfig &)> adjust = {});
    ~RunningService();

    int port() const { return m_port; }
    QString baseUrl() const;
    std::filesystem::path dataDir() const;
    std::chrono::system_clock::time_point now() const;
    void advance(std::chrono::hours hours) { m_offset += hours.count(); }

private:
    QTemporaryDir m_dir;
    std::atomic<std::int64_t> m_offset { 0 };
    std::unique_ptr<service::Service> m_service;
    std::thread m_thread;
    int m_port = 0;
};

} // namespace parlora::test
