/*
 * Writes level-prefixed text to a stream under the log's mutex, either as one finished line or as
 * a statement built up part by part. A statement's wrapper takes over the lock, so the mutex stays
 * held after the operator returns. The default log is a shared pointer that is loaded and stored
 * atomically; while it is empty, statements get a wrapper without a stream.
 */
#include "vek/logging/Log.h"

#include "vek/logging/DefaultLog.h"

#include <atomic>
#include <utility>

namespace vek {

LogStreamWrapper::LogStreamWrapper(std::ostream* ip_stream) : mp_stream(ip_stream) {}

LogStreamWrapper::LogStreamWrapper(std::ostream* ip_stream, std::unique_lock<std::mutex>&& io_lock)
    : mp_stream(ip_stream), m_lock(std::move(io_lock))
{
}

LogStreamWrapper::LogStreamWrapper(LogStreamWrapper&& io_other) noexcept
    : mp_stream(io_other.mp_stream), m_lock(std::move(io_other.m_lock)),
      mp_keep_alive(std::move(io_other.mp_keep_alive))
{
}

LogStreamWrapper::~LogStreamWrapper() = default;

Log::Log(std::ostream& io_stream) : m_stream(io_stream) {}

void Log::Write(const std::string& i_text, ELevel i_level) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stream << _LevelToString(i_level) << i_text << m_stream.widen('\n');
    m_stream.flush();
}

std::string Log::_LevelToString(ELevel i_level) const
{
    switch (i_level) {
    case Trace:
        return "TRACE: ";
    case Info:
        return "INFO: ";
    case Warning:
        return "WARNING: ";
    case Error:
        return "ERROR: ";
    case Fatal:
        return "FATAL: ";
    }
    // Reached when a value outside the enumerators was cast to ELevel.
    return "UNKNOWN: ";
}

LogStreamWrapper Log::operator<<(ELevel i_level)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_stream << _LevelToString(i_level);
    return LogStreamWrapper(&m_stream, std::move(lock));
}

std::shared_ptr<Log> DefaultLog::mgp_log;

std::shared_ptr<Log> DefaultLog::Get()
{
    return std::atomic_load(&mgp_log);
}

void DefaultLog::Set(const std::shared_ptr<Log>& ip_log)
{
    std::atomic_store(&mgp_log, ip_log);
}

LogStreamWrapper DefaultLog::Start(Log::ELevel i_level)
{
    // Read once, so the check and the use below see the same log even if Set runs in between.
    std::shared_ptr<Log> log = Get();
    if (!log) {
        return LogStreamWrapper(nullptr);
    }
    LogStreamWrapper statement = *log << i_level;
    statement.KeepAlive(std::move(log));
    return statement;
}

} // namespace vek
