#pragma once

#include "Logger/LogLevel.h"
#include "LoggerExport.h"

#include <QString>

#include <ios>
#include <sstream>
#include <string>
#include <type_traits>

// How the application libraries log. One line per call, written to the root logger (Logger/Logger.h) only when
// its level is enabled, as a wide text "<ClassName>: <text>" with the source path, line and function of the call:
//
//     LOGGER_INFO("OrderingModule", "starting.");
//     LOGGER_WARN("UsageTrace", "cannot create directory - " << path);        // path is a QString
//     LOGGER_ERROR("FlavourLoader", "cannot load " << fileName << ", code " << code);
//
// The text after the class name is a chain of << operands: narrow texts (taken as UTF-8), wide texts, QString,
// numbers, std::hex and the like. The text is built only when the level is enabled.
//
// A broken invariant is fatal: LOGGER_FATAL_ABORT logs at fatal level (when enabled), switches the catching of
// Qt messages off and aborts the process, whatever the level.
//
//     if (!widget)
//         LOGGER_FATAL_ABORT("ProgressWidgetController", "progress widget cannot be null.");
//
// Never pass a password, key or token: the logger writes what it is given; mask secrets first.
// Threads: usable from any thread.

#define LOGGER_LOG(level, className, ...)                                                                              \
    do {                                                                                                               \
        if (::Logger::isEnabled(level)) {                                                                              \
            ::Logger::LineStream logger_line_;                                                                         \
            logger_line_ << className << L": " << __VA_ARGS__;                                                         \
            ::Logger::write(level, logger_line_.text(), __FILE__, __LINE__, __func__);                                 \
        }                                                                                                              \
    } while (false)

#define LOGGER_DEBUG(className, ...) LOGGER_LOG(::Logger::DebugLevel, className, __VA_ARGS__)
#define LOGGER_INFO(className, ...) LOGGER_LOG(::Logger::InfoLevel, className, __VA_ARGS__)
#define LOGGER_WARN(className, ...) LOGGER_LOG(::Logger::WarnLevel, className, __VA_ARGS__)
#define LOGGER_ERROR(className, ...) LOGGER_LOG(::Logger::ErrorLevel, className, __VA_ARGS__)
#define LOGGER_FATAL(className, ...) LOGGER_LOG(::Logger::FatalLevel, className, __VA_ARGS__)

#define LOGGER_FATAL_ABORT(className, ...)                                                                             \
    do {                                                                                                               \
        LOGGER_LOG(::Logger::FatalLevel, className, __VA_ARGS__);                                                      \
        ::Logger::abortProcess();                                                                                      \
    } while (false)

namespace Logger {

// Collects the wide text of one line.
class LOGGER_EXPORT LineStream
{
public:
    LineStream& operator<<(const char* i_utf8);
    LineStream& operator<<(const std::string& i_utf8);
    LineStream& operator<<(const wchar_t* i_text);
    LineStream& operator<<(const std::wstring& i_text);
    LineStream& operator<<(const QString& i_text);
    LineStream& operator<<(const void* i_pointer);
    LineStream& operator<<(std::ios_base& (*i_manipulator)(std::ios_base&));

    template <class Number, class = std::enable_if_t<std::is_arithmetic_v<Number>>>
    LineStream& operator<<(Number i_value)
    {
        m_stream << i_value;
        return *this;
    }

    std::wstring text() const { return m_stream.str(); }

private:
    std::wostringstream m_stream;
};

LOGGER_EXPORT bool isEnabled(int i_level);

// Writes one line to the root logger, whatever its level; the macros test isEnabled first.
LOGGER_EXPORT void write(int i_level, const std::wstring& i_text, const char* i_file, int i_line,
                         const char* i_function);

// Switches the catching of Qt messages off and aborts the process.
[[noreturn]] LOGGER_EXPORT void abortProcess();

} // namespace Logger
