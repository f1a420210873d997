// Many clients transcribing one clip against a running service for a fixed time, over loopback.
// Prints requests per second, latency percentiles and errors.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Port 0 and an empty clip path stand for "not given"; parse() refuses them, so these two options
// are required while the others have defaults.
struct Arguments {
    int port = 0;
    std::string clipPath;
    int clients = 20;
    int seconds = 30;
};

// Takes the options as pairs of name and value, in any order; a repeated one overwrites the
// earlier value. An unknown name, or a number that is not above zero, makes it return false, and
// main then prints the usage.
bool parse(int argc, char **argv, Arguments &arguments)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--port")
            arguments.port = std::stoi(value);
        else if (name == "--clip")
            arguments.clipPath = value;
        else if (name == "--clients")
            arguments.clients = std::stoi(value);
        else if (name == "--seconds")
            arguments.seconds = std::stoi(value);
        else
            return false;
    }
    return arguments.port > 0 && !arguments.clipPath.empty() && arguments.clients > 0 && arguments.seconds > 0;
}

// An empty string stands for every failure: no answer, a status other than 201, or an answer
// without the token. The caller needs only this one check.
std::string signUp(int port)
{
    httplib::Client http("127.0.0.1", port);
    const auto answer = http.Post(
        "/v1/auth/register", R"({"email":"load@bench.local","password":"load-test-password"})", "application/json");
    if (!answer || answer->status != 201)
        return {};
    return nlohmann::json::parse(answer->body).value("access_token", "");
}

// Nearest rank: the smallest value that at least `fraction` of all values do not exceed.
double percentile(const std::vector<double> &sorted, double fraction)
{
    // For 10 values, 0.95 gives rank 10, the largest, and 0.5 gives rank 5, at index 4. The lower
    // bound of 1 keeps a fraction of 0 inside the list; the list itself must not be empty.
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

} // namespace

// Exits with 2 for wrong arguments, 1 when the clip or account is missing or any request failed,
// and 0 when there were no errors.
int main(int argc, char **argv)
{
    Arguments arguments;
    if (!parse(argc, argv, arguments)) {
        std::cerr << "usage: parlora-service-load --port N --clip FILE.webm [--clients 20] [--seconds 30]\n";
        return 2;
    }
    // With an error code, a missing file does not throw: the clip stays empty and is reported
    // below together with a failed sign-up.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(arguments.clipPath, sizeError);
    std::string clip(sizeError ? 0 : size, '\0');
    std::ifstream(arguments.clipPath, std::ios::binary).read(clip.data(), static_cast<std::streamsize>(clip.size()));
    const std::string token = signUp(arguments.port);
    if (clip.empty() || token.empty()) {
        std::cerr << "parlora-service-load: no clip or no account\n";
        return 1;
    }

    // Guards the latencies and the error counts while the clients run. After the joins only this
    // thread is left, and it reads them without the lock.
    std::mutex mutex;
    std::vector<double> latencies;
    std::map<std::string, int> errors;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::seconds(arguments.seconds);
    std::vector<std::thread> clients;
    clients.reserve(static_cast<std::size_t>(arguments.clients));
    for (int c = 0; c < arguments.clients; ++c) {
        // The threads hold references to main's locals, so they have to be joined before these go.
        // The clip, token and deadline are only read.
        clients.emplace_back([&] {
            // One connection object per thread, so that the requests of different clients overlap
            // instead of queuing for a shared one.
            httplib::Client http("127.0.0.1", arguments.port);
            // In seconds: a slow answer from a loaded service should show up as latency rather
            // than as a timeout error.
            http.set_read_timeout(300);
            const httplib::Headers headers { { "Authorization", "Bearer " + token } };
            const httplib::MultipartFormDataItems form { { "audio", clip, "clip.webm", "audio/webm;codecs=opus" },
                { "tone", "neutral", "", "" }, { "language", "en", "", "" }, { "translate", "false", "", "" } };
            // The deadline is checked before sending only. A request under way is waited for, so
            // the run can last longer than asked.
            while (Clock::now() < deadline) {
                const Clock::time_point sent = Clock::now();
                const auto answer = http.Post("/v1/transcribe", headers, form);
                // Measured before taking the lock, so that waiting for other threads does not
                // count as the service's latency.
                const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
                const std::lock_guard lock(mutex);
                // Only a 200 adds a latency, so the percentiles leave failures out. These are
                // counted by their status, such as "503", or by the transport error's name when
                // there was no answer.
                if (answer && answer->status == 200)
                    latencies.push_back(seconds);
                else
                    ++errors[answer ? std::to_string(answer->status) : httplib::to_string(answer.error())];
            }
        });
    }
    for (std::thread &client : clients)
        client.join();
    // The real duration, including the last requests finishing after the deadline. The rate is
    // divided by this, since those transcriptions are counted too.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    int errorCount = 0;
    for (const auto &[kind, count] : errors)
        errorCount += count;
    std::sort(latencies.begin(), latencies.end());
    std::cout << "clients " << arguments.clients << ", " << elapsed << " s, clip " << clip.size() << " bytes\n"
              << "transcriptions " << latencies.size() << ", " << static_cast<double>(latencies.size()) / elapsed
              << " requests/s\n";
    // Without a single success there is no last element to read and no rank to look up.
    if (!latencies.empty())
        std::cout << "latency p50 " << percentile(latencies, 0.5) << " s, p95 " << percentile(latencies, 0.95)
                  << " s, max " << latencies.back() << " s\n";
    std::cout << "errors " << errorCount;
    for (const auto &[kind, count] : errors)
        std::cout << " (" << kind << ": " << count << ")";
    std::cout << '\n';
    return errorCount == 0 ? 0 : 1;
}
