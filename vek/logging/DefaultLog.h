#pragma once

#include "VekLoggingExport.h"
#include "vek/logging/Log.h"
#include "vek/logging/LogStreamWrapper.h"

#include <memory>

namespace vek {

// The process-wide log of the in-house libraries. None is installed at start, and no library installs
// one: until the application does, every statement is discarded unformatted.
// Threads: Get and Set may be called from any thread.
class VEKLOGGING_EXPORT DefaultLog
{
public:
    static std::shared_ptr<Log> Get();
    // An empty pointer uninstalls.
    static void Set(const std::shared_ptr<Log>& ip_log);

    // A statement on the default log, kept alive until the statement ends, or a discarding one when no
    // log is installed: DefaultLog::Start(Log::Error) << "text " << value << std::endl;
    static LogStreamWrapper Start(Log::ELevel i_level);

private:
    static std::shared_ptr<Log> mgp_log;
};

} // namespace vek
