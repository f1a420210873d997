/*
 * Runs the service inside the fuzzer's process on a thread of its own, and talks to it as a client
 * would, in raw bytes over a loopback socket. Construction opens and binds the service, waits
 * until it runs, then opens a second store on the same database to put the account there. After
 * that each request is one connection, and the account can be restored between requests. A step of
 * the setup that fails aborts the process, so a constructed object has a service that has started.
 */
#include "fuzz/ServiceUnderTest.h"

#include "fuzz/FuzzSupport.h"
#include "service/Secrets.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace parlora::fuzz {
namespace {

constexpr const char *email = "fuzz@parlora.local";

// Unwraps a result or aborts. The error text is printed first because require() is given only a
// fixed sentence.
template <typename T>
T opened(Result<T, std::string> result)
{
    if (!result)
        std::fprintf(stderr, "the service did not start: %s\n", result.error().c_str());
    require(result.ok(), "the service starts");
    return std::move(result).value();
}

std::filesystem::path temporaryFolder()
{
    // mkdtemp writes the name it picked over the six X's, so the pattern has to be a writable
    // string, and afterwards it is the folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "parlora-fuzz-XXXXXX").string();
    require(::mkdtemp(pattern.data()) != nullptr, "a temporary folder");
    return pattern;
}

} // namespace

ServiceUnderTest::ServiceUnderTest() : m_dir(temporaryFolder())
{
    service::ServiceConfig config;
    // Port 0 lets the system choose, so that several fuzzers can run side by side; bind() below
    // yields the number that exchange() connects to.
    config.port = 0;
    config.dataDir = m_dir / "data";
    config.speechModelDir = m_dir / "no-model";
    config.recognitionWorkers = 1;
    // Requests come one at a time.
    config.httpThreads = 1;
    // Quiet, unless whoever triages a crash wants to read the exception behind a 500.
    config.logLevel = std::getenv("PARLORA_FUZZ_SERVICE_LOG") ? service::LogLevel::Error : service::LogLevel::Off;
    m_service = opened(service::Service::open(config));
    m_port = opened(m_service->bind());
    m_thread = std::thread([this] { m_service->run(); });
    while (!m_service->isRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_store = std::make_unique<service::Store>(config.dataDir / "service.sqlite3", config.audioRetention);
    keepAccount();
}

// The order matters: the join waits for run() to return, so stop() comes before it, and the
// service is destroyed only once its thread has ended. The folder goes last, after both users of
// the database in it.
ServiceUnderTest::~ServiceUnderTest()
{
    m_store.reset();
    m_service->stop();
    m_thread.join();
    m_service.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

void ServiceUnderTest::keepAccount()
{
    // The store is asked by the token's digest, not the token. When the account is still there,
    // the early return also saves hashing the password for every input.
    const std::string digest = service::tokenDigest(token);
    if (m_store->userForToken(digest, service::TimePoint {}))
        return;
    const auto now = std::chrono::system_clock::now();
    // The account may outlive its tokens while its deletion runs in batches.
    std::optional<service::UserId> user = m_store->createUser(email, service::hashPassword("password").value(), now);
    // No new user means the address is still taken: that user's id is looked up, and the token is
    // added to it again.
    if (!user)
        user = m_store->credentials(email).value().first;
    m_store->addToken(*user, digest, now);
}

// Yields an empty string when the service closes the connection without answering.
std::string ServiceUnderTest::exchange(std::string_view request) const
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    require(fd >= 0, "a socket");
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(m_port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // libFuzzer's timeout alarm interrupts system calls; an interrupted connect goes on by itself.
    int connected = 0;
    do
        connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    while (connected != 0 && (errno == EINTR || errno == EALREADY));
    // EISCONN is a success too: the interrupted attempt was completed before connect was called
    // again.
    require(connected == 0 || errno == EISCONN, "a connection to the service", std::strerror(errno));
    // The service may answer and close before it has read everything; the rest is dropped.
    for (std::size_t sent = 0; sent < request.size();) {
        // MSG_NOSIGNAL turns a connection closed by the service into an error return; otherwise
        // SIGPIPE would end the fuzzer.
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    char buffer[16384];
    while (true) {
        // Reads until the service closes its side or the connection fails, and keeps what arrived
        // up to then.
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

} // namespace parlora::fuzz
