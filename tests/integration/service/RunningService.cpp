/*
 * Opens the dictation service in the test process, binds it and runs it on its own thread until
 * the object is destroyed. The constructor waits until the service reports that it is running, so
 * tests can send requests straight away. The service reads its time through now(), the fixed start
 * plus an atomic offset in hours that a test may change meanwhile.
 */
#include "tests/integration/service/RunningService.h"

#include "tests/support/Await.h"

namespace parlora::test {

RunningService::RunningService(std::function<void(service::ServiceConfig &)> adjust)
{
    service::ServiceConfig config;
    // Port 0 lets the system pick a free port; bind() returns the number that baseUrl() needs.
    config.port = 0;
    config.dataDir = std::filesystem::path(m_dir.path().toStdString()) / "data";
    config.logLevel = service::LogLevel::Warning;
    config.recognitionWorkers = 1;
    config.clock = [this] { return now(); };
    // Comes after the defaults, so a test can override each of them.
    if (adjust)
        adjust(config);
    auto opened = service::Service::open(std::move(config));
    if (!opened) {
        ADD_FAILURE() << "service did not open: " << opened.error();
        // A constructor can't return a failure, and the lines below need an opened service.
        std::abort();
    }
    m_service = std::move(opened).value();
    const auto port = m_service->bind();
    if (!port) {
        ADD_FAILURE() << port.error();
        std::abort();
    }
    m_port = port.value();
    m_thread = std::thread([this] { m_service->run(); });
    if (!waitUntil([this] { return m_service->isRunning(); }))
        ADD_FAILURE() << "service did not start";
}

RunningService::~RunningService()
{
    // stop() has to come first: join() waits for run() to return.
    m_service->stop();
    m_thread.join();
}

QString RunningService::baseUrl() const
{
    return "http://127.0.0.1:" + QString::number(m_port);
}

std::filesystem::path RunningService::dataDir() const
{
    return std::filesystem::path(m_dir.path().toStdString()) / "data";
}

std::chrono::system_clock::time_point RunningService::now() const
{
    return start + std::chrono::hours(m_offset.load());
}

} // namespace parlora::test
