#pragma once

namespace Logger {

// The log4cplus levels that the application libraries write at.
enum LogLevel : int
{
    DebugLevel = 10000,
    InfoLevel = 20000,
    WarnLevel = 30000,
    ErrorLevel = 40000,
    FatalLevel = 50000,
};

} // namespace Logger
