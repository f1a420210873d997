/*
 * Ties a file descriptor's lifetime to one move-only object, with -1 standing for none. Moving
 * takes the number out through release(), so two objects never close the same descriptor.
 */
#pragma once

#include <utility>

#include <unistd.h>

namespace parlora::host {

// Owns one file descriptor and closes it when it goes.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int descriptor) : m_descriptor(descriptor) { }
    UniqueFd(UniqueFd &&other) noexcept : m_descriptor(other.release()) { }
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        // The temporary takes the old descriptor in the swap and closes it as this statement ends;
        // a self-move keeps its descriptor.
        UniqueFd(std::move(other)).swap(*this);
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    int get() const { return m_descriptor; }
    bool valid() const { return m_descriptor >= 0; }
    int release() { return std::exchange(m_descriptor, -1); }

private:
    void swap(UniqueFd &other) noexcept { std::swap(m_descriptor, other.m_descriptor); }

    int m_descriptor = -1;
};

} // namespace parlora::host
