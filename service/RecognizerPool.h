#pragma once

#include "service/Recognizer.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace parlora::service {

// A fixed set of worker threads, each owning one Recognizer for its whole life (decoders are
// slow to create and not thread-safe). Workers load their models as soon as they start.
class RecognizerPool
{
public:
    RecognizerPool(std::filesystem::path modelDir, int workers);
    // Starts the workers; once. Until then nothing loads, so a service that cannot have its port
    // ends at once instead of waiting for models it will never use.
    void start();
    // Fails the clips still waiting and joins the workers.
    ~RecognizerPool();
    RecognizerPool(const RecognizerPool &) = delete;
    RecognizerPool &operator=(const RecognizerPool &) = delete;

    // Blocks the calling thread until a worker has recognised `pcm`.
    Result<Transcript, std::string> recognize(const Pcm &pcm);

private:
    struct Job {
        const Pcm *pcm;
        std::promise<Result<Transcript, std::string>> done;
    };

    void work();
    static Result<Transcript, std::string> run(
        std::unique_ptr<Recognizer> &recognizer, const std::filesystem::path &modelDir, const Pcm &pcm);

    const std::filesystem::path m_modelDir;
    const int m_workerCount;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

} // namespace parlora::service
