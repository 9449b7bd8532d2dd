/*
 * Writes the application's log through log4cplus's root logger. Until start() succeeds, warnings
 * and worse go to stderr; start() creates a private file for the run, replaces the stderr appender
 * with one for that file and redirects Qt's messages into the log. The macros of Log.h test
 * isEnabled(), collect a line in a LineStream and pass it to write(). The folder, the current file
 * and the state of the Qt redirection are shared under one mutex, which is not held while log
 * lines are written.
 */
#include "Logger/Logger.h"
#include "Logger/Log.h"

#include "VekUtility/PrivateFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <log4cplus/appender.h>
#include <log4cplus/consoleappender.h>
#include <log4cplus/initializer.h>
#include <log4cplus/layout.h>
#include <log4cplus/loglevel.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace Logger {

namespace {

// start() finds the appenders to replace by these names, so they must match the names given when
// the appenders are added.
const char* const file_appender_name = "Logger.file";
const char* const stderr_appender_name = "Logger.stderr";
const char* const file_pattern = "%D{%Y-%m-%d %H:%M:%S.%q} %-5p [%t] %m (%F:%L, %M)%n";
// A run whose log name is taken (a leftover, or a name planted to catch the program's writes) tries the next.
const int max_log_name_tries = 100;

// Writes each line at once to a log file the program created itself: the descriptor is opened exclusively
// without following a link and is closed on exec, so neither a planted link nor a started program gets the log.
class DescriptorAppender : public log4cplus::Appender
{
public:
    explicit DescriptorAppender(int i_descriptor) : m_descriptor(i_descriptor) {}
    // log4cplus needs this call in the derived destructor: it closes the appender through the
    // virtual close(), which no longer reaches this class once the base destructor runs.
    ~DescriptorAppender() override { destructorImpl(); }

    void close() override
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        // Makes a second close() harmless and ends the writing loop in append().
        m_descriptor = -1;
        closed = true;
    }

protected:
    // log4cplus calls this under the appender's lock.
    void append(const log4cplus::spi::InternalLoggingEvent& i_event) override
    {
        const log4cplus::tstring& line = formatEvent(i_event);
        const char* data = line.data();
        std::size_t left = line.size();
        while (left > 0 && m_descriptor >= 0) {
            // write() may take only a part: if it takes 50 of 120 bytes, the next round goes on at
            // byte 50 with 70 left. An interrupted call is repeated; on another error the rest of
            // the line is dropped, as logging the failure from here would come back to this
            // appender.
            const ssize_t written = ::write(m_descriptor, data, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }

private:
    int m_descriptor;
};

// A new file of the run's own in the folder: never one that exists, nor a link's target.
int createLogFile(const QString& i_directory, QString& o_filePath)
{
    // Process 4711 started on 2 January 2030 at 03:04:05 gets "20300102-030405-4711.log"; if that
    // is taken, the next try is "20300102-030405-4711-2.log".
    const QString stem = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + '-' +
                         QString::number(QCoreApplication::applicationPid());
    for (int attempt = 1; attempt <= max_log_name_tries; ++attempt) {
        const QString suffix = attempt == 1 ? QString() : '-' + QString::number(attempt);
        o_filePath = QDir(i_directory).absoluteFilePath(stem + suffix + QStringLiteral(".log"));
        const int descriptor =
            vek::PrivateFiles::OpenFile(QFile::encodeName(o_filePath).toStdString(), O_WRONLY | O_APPEND | O_EXCL);
        // Only a taken name is worth another try. For other errors the caller reads errno to
        // describe the failure.
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

// The mutex guards all the other fields.
struct State
{
    std::mutex mutex;
    QString directory;
    QString filePath;
    bool catchingQtMessages = false;
    // Meaningful only while catchingQtMessages is true; it is what gets installed again when
    // catching ends.
    QtMessageHandler previousHandler = nullptr;
};

State& state()
{
    // Never destroyed: static destructors of other libraries may still log.
    static State* const instance = new State;
    return *instance;
}

// Runs its body once per process, whichever thread comes first. getRoot() calls it too, so logging
// works before start() or when start() fails.
void initializeOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        log4cplus::initialize();
        log4cplus::Logger root = log4cplus::Logger::getRoot();
        log4cplus::SharedAppenderPtr console(new log4cplus::ConsoleAppender(true, true));
        console->setName(stderr_appender_name);
        console->setThreshold(log4cplus::WARN_LOG_LEVEL);
        console->setLayout(std::make_unique<log4cplus::PatternLayout>("%-5p %m%n"));
        root.addAppender(console);
    });
}

// Returns NOT_SET_LOG_LEVEL for an empty or unknown name, which start() turns into INFO with a
// warning. Case and outer blanks do not matter, and " warning " gives WARN, which is log4cplus's
// own name for that level.
int levelFromName(const QString& i_name)
{
    const QString upper = i_name.trimmed().toUpper();
    if (upper == QLatin1String("WARNING"))
        return log4cplus::WARN_LOG_LEVEL;
    if (upper.isEmpty())
        return log4cplus::NOT_SET_LOG_LEVEL;
    return log4cplus::getLogLevelManager().fromString(upper.toStdString());
}

int levelOf(QtMsgType i_type)
{
    switch (i_type) {
    case QtDebugMsg:
        return DebugLevel;
    case QtInfoMsg:
        return InfoLevel;
    case QtWarningMsg:
        return WarnLevel;
    case QtCriticalMsg:
        return ErrorLevel;
    case QtFatalMsg:
        return FatalLevel;
    }
    return InfoLevel;
}

// One flag per thread, so a message being written on one thread does not suppress those of others.
thread_local bool in_qt_handler = false;

void qtMessageHandler(QtMsgType i_type, const QMessageLogContext& i_context, const QString& i_message)
{
    // A Qt message raised while the logger writes must not recurse into it.
    if (in_qt_handler)
        return;
    in_qt_handler = true;
    const int level = levelOf(i_type);
    if (isEnabled(level))
        write(level, L"Qt: " + i_message.toStdWString(), i_context.file ? i_context.file : "", i_context.line,
              i_context.function ? i_context.function : "");
    in_qt_handler = false;
}

} // namespace

// Returns false with the reason in o_failure, which may be null. The appenders are exchanged only
// after the new file is open, so a failure leaves the previous logging in place.
bool start(const QString& i_directory, const QString& i_level, QString* o_failure)
{
    initializeOnce();
    const std::string directory = QFile::encodeName(QDir(i_directory).absolutePath()).toStdString();
    std::string refused;
    // An empty name is tested on its own, because QDir would resolve it to the current folder.
    if (i_directory.isEmpty() || !vek::PrivateFiles::MakeFolder(directory, std::string(), &refused)) {
        const int error = i_directory.isEmpty() ? ENOENT : errno;
        if (o_failure)
            *o_failure = QFile::decodeName(
                QByteArray::fromStdString(vek::PrivateFiles::Describe(i_directory.isEmpty() ? "" : refused, error)));
        return false;
    }
    // Logs name patients' files and orders: older ones, written before logs were kept private, are narrowed too,
    // and what another user left in the folder goes.
    std::vector<std::string> removed;
    vek::PrivateFiles::NarrowTree(directory, &removed);

    QString filePath;
    const int descriptor = createLogFile(i_directory, filePath);
    if (descriptor < 0) {
        // Saved first, since the calls that build the message may change errno.
        const int error = errno;
        if (o_failure)
            *o_failure = QStringLiteral("the log file '%1' cannot be created: %2")
                             .arg(filePath, QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }

    log4cplus::SharedAppenderPtr appender(new DescriptorAppender(descriptor));
    appender->setName(file_appender_name);
    appender->setLayout(std::make_unique<log4cplus::PatternLayout>(file_pattern));

    const int level = levelFromName(i_level);
    log4cplus::Logger root = log4cplus::Logger::getRoot();
    // Removes the stderr appender of the time before the start and, on a repeated start, the file
    // appender of the previous one; otherwise lines would be written twice.
    for (const char* name : {file_appender_name, stderr_appender_name})
        if (root.getAppender(name))
            root.removeAppender(name);
    root.addAppender(appender);
    root.setLogLevel(level == log4cplus::NOT_SET_LOG_LEVEL ? log4cplus::INFO_LOG_LEVEL : level);
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().directory = QFileInfo(i_directory).absoluteFilePath();
        state().filePath = filePath;
    }
    // Stays outside the block above: it locks the same mutex, which is not recursive.
    setQtDebugCatchingOn(true);
    if (level == log4cplus::NOT_SET_LOG_LEVEL)
        LOGGER_WARN("Logger", "unknown log level \"" << i_level << "\", logging at INFO.");
    // Reported only now, when the new file's appender is in place to receive the lines.
    for (const std::string& line : removed)
        LOGGER_WARN("Logger", "in the log folder " << QFile::decodeName(QByteArray::fromStdString(line)) << '.');
    return true;
}

// Deletes the "*.log" files directly in the log folder that were last changed more than i_days
// days ago. Does nothing before a successful start() or for a negative number, which would put the
// limit in the future. With 0, files changed before this moment go, except the one in use.
void deleteOldLogs(int i_days)
{
    QString directory;
    QString current;
    {
        // Copies the paths so that the mutex is free during the slow file operations.
        std::lock_guard<std::mutex> lock(state().mutex);
        directory = state().directory;
        current = state().filePath;
    }
    if (directory.isEmpty() || i_days < 0)
        return;

    const QDateTime limit = QDateTime::currentDateTime().addDays(-i_days);
    const QFileInfoList files = QDir(directory).entryInfoList({QStringLiteral("*.log")}, QDir::Files);
    for (const QFileInfo& file : files) {
        if (file.absoluteFilePath() == current || file.lastModified() >= limit)
            continue;
        if (QFile::remove(file.absoluteFilePath()))
            LOGGER_DEBUG("Logger", "deleted old log file " << file.fileName());
        else
            LOGGER_WARN("Logger", "cannot delete old log file " << file.fileName());
    }
}

log4cplus::Logger getRoot()
{
    initializeOnce();
    return log4cplus::Logger::getRoot();
}

void setQtDebugCatchingOn(bool i_on)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    // Installing the handler twice would store qtMessageHandler as its own predecessor and lose
    // the original one.
    if (i_on == state().catchingQtMessages)
        return;
    if (i_on)
        state().previousHandler = qInstallMessageHandler(qtMessageHandler);
    else
        qInstallMessageHandler(state().previousHandler);
    state().catchingQtMessages = i_on;
}

bool isQtDebugCatchingOn()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().catchingQtMessages;
}

bool isEnabled(int i_level)
{
    return getRoot().isEnabledFor(i_level);
}

// forcedLog skips the logger's level test. The text is passed on as UTF-8, and null file or
// function names become empty.
void write(int i_level, const std::wstring& i_text, const char* i_file, int i_line, const char* i_function)
{
    getRoot().forcedLog(i_level, QString::fromStdWString(i_text).toStdString(), i_file ? i_file : "", i_line,
                        i_function ? i_function : "");
}

// Takes the state's mutex through setQtDebugCatchingOn(), so it must not be called while that is
// held.
void abortProcess()
{
    setQtDebugCatchingOn(false);
    std::abort();
}

// Null counts as empty text.
LineStream& LineStream::operator<<(const char* i_utf8)
{
    m_stream << QString::fromUtf8(i_utf8 ? i_utf8 : "").toStdWString();
    return *this;
}

LineStream& LineStream::operator<<(const std::string& i_utf8)
{
    m_stream << QString::fromStdString(i_utf8).toStdWString();
    return *this;
}

LineStream& LineStream::operator<<(const wchar_t* i_text)
{
    // Inserting a null pointer into the stream would be undefined behaviour.
    m_stream << (i_text ? i_text : L"");
    return *this;
}

LineStream& LineStream::operator<<(const std::wstring& i_text)
{
    m_stream << i_text;
    return *this;
}

LineStream& LineStream::operator<<(const QString& i_text)
{
    m_stream << i_text.toStdWString();
    return *this;
}

LineStream& LineStream::operator<<(const void* i_pointer)
{
    m_stream << i_pointer;
    return *this;
}

// A manipulator holds for the later numbers of the same line: std::hex followed by 255 gives "ff".
// The next line has its own stream and starts in decimal again.
LineStream& LineStream::operator<<(std::ios_base& (*i_manipulator)(std::ios_base&))
{
    m_stream << i_manipulator;
    return *this;
}

} // namespace Logger
