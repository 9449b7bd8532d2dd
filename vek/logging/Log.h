#pragma once

#include "VekLoggingExport.h"
#include "vek/logging/LogStreamWrapper.h"

#include <mutex>
#include <ostream>
#include <string>

namespace vek {

// Whole lines, each prefixed by its level, to one stream under a mutex. The stream is referred to, not
// owned, and must outlive the log.
// Threads: lines written through one log never interleave. The mutex is not recursive: a statement must
// not start another statement on the same log while it is open.
class VEKLOGGING_EXPORT Log
{
public:
    enum ELevel
    {
        Trace = 0,
        Info = 1,
        Warning = 2,
        Error = 3,
        Fatal = 4
    };

    explicit Log(std::ostream& io_stream);

    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // The prefix, the text and a line end, flushed.
    void Write(const std::string& i_text, ELevel i_level) const;

    // "TRACE: " to "FATAL: ", "UNKNOWN: " for any other value.
    std::string _LevelToString(ELevel i_level) const;

    // Starts a statement at the level: the returned wrapper holds the mutex until the statement ends.
    LogStreamWrapper operator<<(ELevel i_level);

    // Starts a statement at the info level with a first part.
    template <typename T> LogStreamWrapper operator<<(const T& i_value)
    {
        LogStreamWrapper statement = *this << Info;
        statement << i_value;
        return statement;
    }

private:
    std::ostream& m_stream;
    mutable std::mutex m_mutex;
};

} // namespace vek
