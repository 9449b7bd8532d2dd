#pragma once

#include "CoreExport.h"

#include <QString>

namespace Core {

// The logging configuration in the settings store (group "Logger"): the level name under "LogLevel" and the
// life of log files in days under "LogLifeDays". A value that is missing or not usable (an unknown level name,
// a negative or non-numeric life) gives the default.
// Threads: any thread.
class CORE_EXPORT LoggerSettings
{
public:
    static QString getLogLevel(const QString& i_default);
    static int getLogLifeDays(int i_default);
};

} // namespace Core
