#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace parlora::host {

// Host-wide state objects, one per type, that any command, handler or background task looks up by
// type. Objects stay registered until the registry ends with the process. Safe from any thread; the
// objects guard their own mutable parts.
class StateRegistry
{
public:
    // Registers `state` as the one T. When a T is already registered it stays, and this is false.
    template <typename T>
    bool manage(std::shared_ptr<T> state)
    {
        QMutexLocker lock(&m_mutex);
        return m_states.try_emplace(std::type_index(typeid(T)), std::move(state)).second;
    }

    // The registered T, or null when none was registered.
    template <typename T>
    std::shared_ptr<T> get() const
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_states.find(std::type_index(typeid(T)));
        return found == m_states.end() ? nullptr : std::static_pointer_cast<T>(found->second);
    }

private:
    mutable QMutex m_mutex;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_states;
};

} // namespace parlora::host
