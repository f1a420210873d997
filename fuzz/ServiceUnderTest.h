#pragma once

#include "service/Service.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace parlora::fuzz {

// The real service on a free loopback port, its data in a temporary folder, with one account
// whose bearer token is `token`. Its speech model is missing, so that a clip that decodes is
// answered at once with stt_failed instead of seconds of recognition.
class ServiceUnderTest
{
public:
    static constexpr std::string_view token = "fuzz-token";

    ServiceUnderTest();
    ~ServiceUnderTest();
    ServiceUnderTest(const ServiceUnderTest &) = delete;
    ServiceUnderTest &operator=(const ServiceUnderTest &) = delete;

    // Makes the account again when a request deleted it, so that every input finds it.
    void keepAccount();
    // Sends the bytes on a new connection, ends the sending side, and yields all that came back.
    std::string exchange(std::string_view request) const;

private:
    std::filesystem::path m_dir;
    std::unique_ptr<service::Service> m_service;
    std::thread m_thread;
    int m_port = 0;
    // A second connection to the service's database, for the account.
    std::unique_ptr<service::Store> m_store;
};

} // namespace parlora::fuzz
