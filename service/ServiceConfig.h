#pragma once

#include "service/Log.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace parlora::service {

using Clock = std::function<std::chrono::system_clock::time_point()>;

// Debian's US English model for pocketsphinx, found at build time.
std::filesystem::path defaultSpeechModelDir();

struct ServiceConfig {
    // Loopback only: the service has no TLS, so it never listens where others could reach it.
    std::string host = "127.0.0.1";
    int port = 8787; // 0 picks a free port
    std::filesystem::path dataDir;
    std::int64_t weeklyWordLimit = 2000;
    std::filesystem::path speechModelDir = defaultSpeechModelDir();
    // Recognisers are not thread-safe and take about 100 MB each: one per worker, one worker
    // per core by default.
    int recognitionWorkers = 0;
    // Each open connection holds one thread while it is kept alive.
    std::size_t httpThreads = 32;
    std::size_t maxAudioBytes = std::size_t { 10 } * 1024 * 1024;
    // The client stops recording at 295 s.
    std::chrono::seconds maxAudioDuration { 320 };
    std::chrono::hours audioRetention { 24 * 30 };
    // A token stops working this long after the sign-in that made it.
    std::chrono::hours tokenLifetime { 24 * 365 };
    // Every Nth transcription answers 500 on purpose, for tests of a client's failure paths; 0: none.
    std::int64_t failEveryNthTranscription = 0;
    LogLevel logLevel = LogLevel::Info;
    Clock clock = [] { return std::chrono::system_clock::now(); };
};

} // namespace parlora::service
