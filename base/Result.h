#pragma once

#include <utility>
#include <variant>

namespace parlora {

// The failure side of a Result, spelled out so that a Result<T, E> with T == E stays unambiguous.
template <typename E>
struct Err {
    E error;
};

template <typename E>
Err<std::decay_t<E>> err(E &&error)
{
    return { std::forward<E>(error) };
}

// Value of an operation that yields nothing but success.
struct Done {
};

// What an operation completes with: a value, or an error.
template <typename T, typename E>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) { }
    Result(Err<E> failure) : m_state(std::in_place_index<1>, std::move(failure.error)) { }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const E &error() const & { return std::get<1>(m_state); }
    E &&error() && { return std::get<1>(std::move(m_state)); }

private:
    std::variant<T, E> m_state;
};

} // namespace parlora
