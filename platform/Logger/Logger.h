#pragma once

#include "Logger/LogLevel.h"
#include "LoggerExport.h"

#include <QString>

#include <log4cplus/logger.h>

// The application's logging back end: one root log4cplus logger that every library of the application writes
// to, a log file per run in the folder given to start(), and the clean-up of old log files.
//
// Until start() succeeds, lines of warning level and above go to standard error. Lines are written as given:
// the logger has no way to recognise a password or key in a text, so callers mask secrets before logging.
//
// Threads: every function may be called from any thread; log4cplus serialises the writing.
namespace Logger {

// Starts writing to a new file in i_directory (created when missing) at the level named i_level ("TRACE",
// "DEBUG", "INFO", "WARN", "ERROR", "FATAL" or "OFF"; an unknown name means "INFO" and is reported in the log).
// Returns false, and leaves logging as it was, when the folder or the file cannot be created; o_failure, when given,
// then says why. The folder must be a folder of the user's, no link; the file is a new one, never a file that
// exists or a link's target (a name that is taken makes the next name "<stem>-2.log", ...). Calling it again moves
// logging to a new file. Also switches the catching of Qt messages on.
LOGGER_EXPORT bool start(const QString& i_directory, const QString& i_level, QString* o_failure = nullptr);

// Deletes the log files (".log") of the folder given to start() whose last change is more than i_days days
// ago; the file being written is never deleted. Does nothing before start().
LOGGER_EXPORT void deleteOldLogs(int i_days);

// The root logger of the process.
LOGGER_EXPORT log4cplus::Logger getRoot();

// While on, Qt's own messages (qDebug, qWarning, ...) are written to the root logger with the prefix "Qt: ".
// Code that is about to abort switches it off first, so that nothing Qt reports during the abort re-enters the
// logger.
LOGGER_EXPORT void setQtDebugCatchingOn(bool i_on);
LOGGER_EXPORT bool isQtDebugCatchingOn();

} // namespace Logger
