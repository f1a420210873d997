#pragma once

#include <QThreadPool>

namespace parlora::app {

// The host's async runtime: a pool for tasks and a pool for blocking work. When it ends, work not
// yet started is dropped and running work is waited for while this thread keeps serving what the
// workers hand to it, so a worker blocked on a hand-off to this thread still finishes.
class AsyncRuntime
{
public:
    AsyncRuntime() = default;
    ~AsyncRuntime();
    AsyncRuntime(const AsyncRuntime &) = delete;
    AsyncRuntime &operator=(const AsyncRuntime &) = delete;

    QThreadPool &tasks() { return m_tasks; }
    QThreadPool &blocking() { return m_blocking; }

private:
    QThreadPool m_tasks;
    QThreadPool m_blocking;
};

} // namespace parlora::app
