#pragma once

#include "VekLoggingExport.h"

#include <memory>
#include <mutex>
#include <ostream>

namespace vek {

// One log statement in progress: the stream it writes to (none: everything is discarded) and, while the
// statement is open, the lock on its log's mutex. The statement ends its line itself with std::endl;
// nothing is written at destruction.
class VEKLOGGING_EXPORT LogStreamWrapper
{
public:
    explicit LogStreamWrapper(std::ostream* ip_stream);
    LogStreamWrapper(std::ostream* ip_stream, std::unique_lock<std::mutex>&& io_lock);
    // Takes over the lock; the source keeps its stream pointer but no longer releases anything.
    LogStreamWrapper(LogStreamWrapper&& io_other) noexcept;

    LogStreamWrapper(const LogStreamWrapper&) = delete;
    LogStreamWrapper& operator=(const LogStreamWrapper&) = delete;
    LogStreamWrapper& operator=(LogStreamWrapper&&) = delete;

    ~LogStreamWrapper();

    LogStreamWrapper& operator<<(std::ostream& (*i_manipulator)(std::ostream&))
    {
        if (mp_stream != nullptr) {
            i_manipulator(*mp_stream);
        }
        return *this;
    }

    template <typename T> LogStreamWrapper& operator<<(const T& i_value)
    {
        if (mp_stream != nullptr) {
            *mp_stream << i_value;
        }
        return *this;
    }

    bool OwnsLock() const { return m_lock.owns_lock(); }

    // Keeps whatever the statement writes into alive until it ends (the default log's statements hold
    // their log this way).
    void KeepAlive(std::shared_ptr<const void> ip_owner) { mp_keep_alive = std::move(ip_owner); }

private:
    std::ostream* mp_stream;
    std::unique_lock<std::mutex> m_lock;
    std::shared_ptr<const void> mp_keep_alive;
};

} // namespace vek
