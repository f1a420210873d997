#pragma once

#include "base/Result.h"
#include "service/HttpSupport.h"
#include "service/RecognizerPool.h"
#include "service/ServiceConfig.h"
#include "service/SignInThrottle.h"
#include "service/Store.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace parlora::service {

// The dictation service: its HTTP API on the loopback interface over its store and recognisers.
class Service
{
public:
    // Creates the data folder (0700), opens the store and names this run in the folder's
    // `instance` file (0600); a one-line reason when that fails.
    static Result<std::unique_ptr<Service>, std::string> open(ServiceConfig config);
    ~Service();
    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    // Binds the configured port on the configured host (port 0: any free one); yields the port.
    Result<int, std::string> bind();
    // Serves on the calling thread until stop().
    void run();
    bool isRunning() const { return m_server.is_running(); }
    // Ends run() once the requests in progress are answered. Safe from any thread.
    void stop();

private:
    explicit Service(ServiceConfig config);
    void configureServer();
    void purgeHourly();

    ServiceConfig m_config;
    std::string m_instance;
    Store m_store;
    RecognizerPool m_recognizers;
    SignInThrottle m_signIns;
    ServiceContext m_context;
    httplib::Server m_server;

    std::mutex m_maintenanceMutex;
    std::condition_variable m_maintenanceWake;
    bool m_closing = false;
    std::thread m_maintenance;
};

} // namespace parlora::service
