#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace parlora {

// A value that arrives once, later: what a pending or finished operation yields. Waiters added
// before the value arrives run when it does; waiters added afterwards run at once. Bind a waiter
// with whenAlive() when it must run later, on its owner's thread. Use it on one thread.
template <typename T>
class Eventual
{
public:
    void resolve(T value)
    {
        if (m_value)
            return;
        m_value.emplace(std::move(value));
        for (auto &waiter : std::exchange(m_waiters, {}))
            waiter(*m_value);
    }

    void then(std::function<void(const T &)> waiter)
    {
        if (m_value)
            waiter(*m_value);
        else
            m_waiters.push_back(std::move(waiter));
    }

private:
    std::optional<T> m_value;
    std::vector<std::function<void(const T &)>> m_waiters;
};

} // namespace parlora
