#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vek {

// A value computed on first use by a stored function.
// Threads: GetValue and copying may be called from any thread. The function runs under the object's
// mutex, so it must not read the same Lazy. A function that throws leaves the value uncomputed; the next
// GetValue calls it again.
template <typename T> class Lazy
{
public:
    explicit Lazy(std::function<T()> i_function) : m_function(std::move(i_function))
    {
        if (!m_function) {
            throw std::invalid_argument("i_function must be callable.");
        }
    }

    // A computed source hands over its value (the copy keeps no function); an uncomputed one its
    // function, so the copy computes its own value later.
    Lazy(const Lazy& i_other)
    {
        std::lock_guard<std::mutex> lock(i_other.m_mutex);
        if (i_other.m_computed.load(std::memory_order_acquire)) {
            m_value = i_other.m_value;
            m_computed.store(true, std::memory_order_release);
        } else {
            m_function = i_other.m_function;
        }
    }

    Lazy& operator=(const Lazy&) = delete;

    const T& GetValue() const
    {
        if (m_computed.load(std::memory_order_acquire)) {
            return *m_value;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_computed.load(std::memory_order_relaxed)) {
            m_value.emplace(m_function());
            m_computed.store(true, std::memory_order_release);
        }
        return *m_value;
    }

private:
    mutable std::atomic<bool> m_computed{false};
    mutable std::optional<T> m_value;
    std::function<T()> m_function;
    mutable std::mutex m_mutex;
};

} // namespace vek
