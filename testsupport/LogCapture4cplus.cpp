/*
 * Collects log events by hanging an appender on log4cplus's root logger and opening that logger to
 * every level. Threads that log add lines under the appender's mutex, and the readers work on a
 * copy made under the same mutex, so logging and reading can overlap. Destruction takes the
 * appender off and restores the level.
 */
#include "testsupport/LogCapture4cplus.h"

#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>
#include <log4cplus/spi/loggingevent.h>

#include <atomic>

namespace TestSupport {

class LogCapture4cplus::Appender : public log4cplus::Appender
{
public:
    // log4cplus needs this call in the derived destructor: it calls the virtual close, which the
    // base destructor could no longer reach.
    ~Appender() override { destructorImpl(); }

    void close() override { closed = true; }

    std::vector<CapturedLogLine> copy() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& i_event) override
    {
        CapturedLogLine line;
        line.level = i_event.getLogLevel();
        line.message = i_event.getMessage();
        line.file = i_event.getFile();
        line.line = i_event.getLine();
        line.function = i_event.getFunction();
        // Locked only once the line is built, so that other logging threads wait less.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(std::move(line));
    }

private:
    mutable std::mutex m_mutex;
    std::vector<CapturedLogLine> m_lines;
};

LogCapture4cplus::LogCapture4cplus() : m_capture(new Appender)
{
    // The appender counts its references: this shared pointer takes hold of the object that
    // m_capture points to.
    m_appender = log4cplus::SharedAppenderPtr(m_capture);
    // A name of its own, so that nested captures never stand for one another.
    static std::atomic<int> captures{0};
    m_appender->setName("TestSupport.capture." + std::to_string(++captures));
    log4cplus::Logger root = log4cplus::Logger::getRoot();
    m_previousLevel = root.getLogLevel();
    root.setLogLevel(log4cplus::ALL_LOG_LEVEL);
    root.addAppender(m_appender);
}

LogCapture4cplus::~LogCapture4cplus()
{
    log4cplus::Logger root = log4cplus::Logger::getRoot();
    root.removeAppender(m_appender);
    root.setLogLevel(m_previousLevel);
}

std::vector<CapturedLogLine> LogCapture4cplus::lines() const
{
    return m_capture->copy();
}

std::vector<std::string> LogCapture4cplus::messages() const
{
    std::vector<std::string> result;
    // The loop runs over a temporary copy, so moving the strings out takes nothing from the
    // capture.
    for (CapturedLogLine& line : m_capture->copy())
        result.push_back(std::move(line.message));
    return result;
}

std::vector<CapturedLogLine> LogCapture4cplus::find(const std::string& i_text) const
{
    std::vector<CapturedLogLine> result;
    for (CapturedLogLine& line : m_capture->copy())
        if (line.message.find(i_text) != std::string::npos)
            result.push_back(std::move(line));
    return result;
}

void LogCapture4cplus::clear()
{
    m_capture->clear();
}

} // namespace TestSupport
