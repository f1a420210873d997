/*
 * Hands clips from calling threads to a fixed set of recogniser threads through one queue.
 * recognize queues a job and blocks on its future; a thread in work takes the job, decodes it
 * through run and fulfils the promise. m_mutex guards the queue and the stop flag, and m_wake
 * signals a change to either.
 */
#include "service/RecognizerPool.h"

#include "service/Log.h"

namespace parlora::service {

RecognizerPool::RecognizerPool(std::filesystem::path modelDir, int workers)
    : m_modelDir(std::move(modelDir)), m_workerCount(workers)
{ }

void RecognizerPool::start()
{
    // Counts from the threads already there, so a repeated call adds none.
    for (int i = static_cast<int>(m_workers.size()); i < m_workerCount; ++i)
        m_workers.emplace_back([this] { work(); });
}

RecognizerPool::~RecognizerPool()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
    // The workers are joined, so the queue needs no lock here. Unanswered promises would surface
    // in the waiting callers as broken_promise exceptions.
    for (Job &job : m_jobs)
        job.done.set_value(err(std::string("the service is shutting down")));
}

Result<Transcript, std::string> RecognizerPool::recognize(const Pcm &pcm)
{
    std::future<Result<Transcript, std::string>> result;
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping)
            return err(std::string("the service is shutting down"));
        // The job only borrows the clip. That holds because this call does not return before the
        // result is set.
        Job &job = m_jobs.emplace_back(Job { &pcm, {} });
        result = job.done.get_future();
    }
    m_wake.notify_one();
    return result.get();
}

Result<Transcript, std::string> RecognizerPool::run(
    std::unique_ptr<Recognizer> &recognizer, const std::filesystem::path &modelDir, const Pcm &pcm)
{
    // A worker whose model failed to load tries again with each clip it takes, and answers that
    // clip with the error if it fails again.
    if (!recognizer) {
        auto created = Recognizer::create(modelDir);
        if (!created) {
            logError("speech recogniser unavailable: " + created.error());
            return err(std::move(created).error());
        }
        recognizer = std::move(created).value();
    }
    return recognizer->recognize(pcm);
}

void RecognizerPool::work()
{
    std::unique_ptr<Recognizer> recognizer;
    if (auto created = Recognizer::create(m_modelDir))
        recognizer = std::move(created).value();
    else
        logError("speech recogniser unavailable: " + created.error());

    while (true) {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        // Stopping wins over queued jobs, which are left for the destructor to fail.
        if (m_stopping)
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Released before decoding, or the workers would run one at a time.
        lock.unlock();
        job.done.set_value(run(recognizer, m_modelDir, *job.pcm));
    }
}

} // namespace parlora::service
