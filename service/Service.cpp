#include "service/Service.h"

#include "service/Log.h"
#include "service/Routes.h"
#include "service/Secrets.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parlora::service {
namespace {

// Room for the form's other fields and part headers around the largest recording.
constexpr std::size_t formOverhead = std::size_t { 256 } * 1024;

// Creates `dir` and every missing parent, each readable by the owner only.
std::optional<std::string> createPrivateDirectory(const std::filesystem::path &dir)
{
    std::vector<std::filesystem::path> missing;
    std::error_code error;
    for (std::filesystem::path p = std::filesystem::absolute(dir, error); !p.empty(); p = p.parent_path()) {
        const bool found = std::filesystem::exists(p, error);
        if (error)
            return "cannot read " + p.string() + ": " + error.message();
        if (found)
            break;
        missing.push_back(p);
    }
    std::reverse(missing.begin(), missing.end());
    for (const std::filesystem::path &folder : missing) {
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create " + folder.string() + ": " + std::strerror(errno);
    }
    if (!std::filesystem::is_directory(dir, error))
        return dir.string() + " is not a folder";
    return std::nullopt;
}

int workerCount(const ServiceConfig &config)
{
    if (config.recognitionWorkers > 0)
        return config.recognitionWorkers;
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 4U));
}

HttpError errorForStatus(int status, const std::string &path)
{
    switch (status) {
    case 400:
        return invalidRequest("The request could not be read.");
    case 404:
        return { 404, "not_found", "There is no such endpoint.", {} };
    case 413:
        if (path == "/v1/transcribe")
            return { 413, "audio_too_large", "That recording is too large.", {} };
        return { 413, "request_too_large", "The request body is too large.", {} };
    case 414:
        return { 414, "invalid_request", "The request URI is too long.", {} };
    default:
        break;
    }
    if (status >= 500)
        return { status, "internal_error", "Something went wrong on the server.", {} };
    return { status, "request_failed", "The request failed.", {} };
}

// The library as packaged reads a chunked body, or one that states no length, whole and past the
// payload limit; only bodies that state their length are let in, so that the limit holds.
bool bodyWithoutLength(const httplib::Request &request)
{
    if (request.has_header("Transfer-Encoding"))
        return true;
    const bool bodyExpected = request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
    return bodyExpected && !request.has_header("Content-Length");
}

// The library ends a connection only when the client asked for that or an answer failed to go out,
// and adds its Keep-Alive header otherwise: the answer goes out whole and then reports a failure.
void closeAfter(httplib::Response &response)
{
    response.headers.erase("Keep-Alive");
    response.headers.erase("Connection");
    response.set_header("Connection", "close");
    if (response.body.empty())
        return;
    auto body = std::make_shared<const std::string>(std::move(response.body));
    response.body.clear();
    const std::string type = response.get_header_value("Content-Type");
    response.headers.erase("Content-Type");
    response.set_content_provider(
        body->size(), type, [body](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
            sink.write(body->data() + offset, length);
            return false;
        });
}

// The run's name in the data folder, which only the folder's owner can read: a program that took
// the port first cannot know it.
std::optional<std::string> writeInstanceFile(const std::filesystem::path &file, const std::string &instance)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const std::string line = instance + '\n';
    const bool written = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    if (fd >= 0)
        ::close(fd);
    if (!written)
        return "cannot write " + file.string() + ": " + std::strerror(errno);
    return std::nullopt;
}

} // namespace

Result<std::unique_ptr<Service>, std::string> Service::open(ServiceConfig config)
{
    if (!initSecrets())
        return err(std::string("no secure random source is available"));
    if (auto problem = createPrivateDirectory(config.dataDir))
        return err(std::move(*problem));
    std::unique_ptr<Service> service;
    try {
        service.reset(new Service(std::move(config)));
    } catch (const SqliteError &error) {
        return err(std::string(error.what()));
    }
    if (auto problem = writeInstanceFile(service->m_config.dataDir / "instance", service->m_instance))
        return err(std::move(*problem));
    return service;
}

Service::Service(ServiceConfig config)
    : m_config(std::move(config))
    , m_instance(newInstanceId())
    , m_store(m_config.dataDir / "service.sqlite3", m_config.audioRetention)
    , m_recognizers(m_config.speechModelDir, workerCount(m_config))
    , m_context { m_config, m_store, m_recognizers, m_signIns }
{
    setLogLevel(m_config.logLevel);
    configureServer();
    addHealthRoute(m_server, m_instance);
    addAuthRoutes(m_server, m_context);
    addTranscribeRoutes(m_server, m_context);
    addHistoryRoutes(m_server, m_context);
    addAccountRoutes(m_server, m_context);
    m_maintenance = std::thread([this] { purgeHourly(); });
}

Service::~Service()
{
    stop();
    {
        const std::lock_guard lock(m_maintenanceMutex);
        m_closing = true;
    }
    m_maintenanceWake.notify_all();
    m_maintenance.join();
}

void Service::configureServer()
{
    const std::size_t threads = m_config.httpThreads;
    m_server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    m_server.set_payload_max_length(m_config.maxAudioBytes + formOverhead);
    m_server.set_keep_alive_max_count(100);
    m_server.set_keep_alive_timeout(5);
    m_server.set_read_timeout(30);
    m_server.set_write_timeout(30);
    // An answer goes out in several writes; with Nagle on, the last waited some 40 ms for the
    // client's delayed acknowledgement.
    m_server.set_tcp_nodelay(true);
    // Not the library's SO_REUSEPORT, which let a second service share the port: this lets a new
    // run bind over the connections in TIME_WAIT that the port's last holder left, and no more.
    m_server.set_socket_options([](socket_t socket) {
        const int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });

    // Runs before the body is read.
    m_server.set_pre_routing_handler([](const httplib::Request &request, httplib::Response &response) {
        if (!bodyWithoutLength(request))
            return httplib::Server::HandlerResponse::Unhandled;
        // What is left of the body on the connection is never read as a request.
        response.set_header("Connection", "close");
        sendError(response, { 411, "length_required", "Send the request body with its length (Content-Length).", {} });
        return httplib::Server::HandlerResponse::Handled;
    });
    m_server.set_post_routing_handler([](const httplib::Request &, httplib::Response &response) {
        if (response.get_header_value("Connection") == "close")
            closeAfter(response);
    });

    // Called for every answer of 400 and above: the server's own (bad request line, unknown
    // path, body too large, broken multipart) get the JSON error body like the routes' errors.
    m_server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request &request, httplib::Response &response) {
            stampRequestId(response);
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            sendError(response, errorForStatus(response.status, request.path));
            return httplib::Server::HandlerResponse::Handled;
        }));
    m_server.set_exception_handler(
        [](const httplib::Request &request, httplib::Response &response, std::exception_ptr exception) {
            std::string what = "unknown exception";
            try {
                std::rethrow_exception(std::move(exception));
            } catch (const std::exception &error) {
                what = error.what();
            } catch (...) { }
            const std::string id = stampRequestId(response);
            logError(request.method + " " + request.path + " [" + id + "] failed: " + what);
            sendError(response, { 500, "internal_error", "Something went wrong on the server.", {} });
        });
    // The path and status only: headers and bodies carry tokens and passwords.
    m_server.set_logger([](const httplib::Request &request, const httplib::Response &response) {
        logInfo(request.method + " " + request.path + " " + std::to_string(response.status) + " ["
            + response.get_header_value("X-Request-ID") + "]");
    });
}

Result<int, std::string> Service::bind()
{
    if (m_config.port == 0) {
        const int port = m_server.bind_to_any_port(m_config.host);
        if (port < 0)
            return err("cannot listen on " + m_config.host);
        return port;
    }
    if (!m_server.bind_to_port(m_config.host, m_config.port))
        return err("cannot listen on " + m_config.host + ":" + std::to_string(m_config.port)
            + " (is another service running there?)");
    return m_config.port;
}

void Service::run()
{
    m_recognizers.start();
    m_server.listen_after_bind();
}

void Service::stop()
{
    m_server.stop();
}

void Service::purgeHourly()
{
    std::unique_lock lock(m_maintenanceMutex);
    do {
        try {
            m_store.purgeExpiredAudio(m_context.now());
            m_store.purgeTokensIssuedBefore(m_context.now() - m_config.tokenLifetime);
        } catch (const SqliteError &error) {
            logError(std::string("purging expired recordings and tokens failed: ") + error.what());
        }
    } while (!m_maintenanceWake.wait_for(lock, std::chrono::hours(1), [this] { return m_closing; }));
}

} // namespace parlora::service
