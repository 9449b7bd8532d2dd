#pragma once

#include <log4cplus/appender.h>

#include <mutex>
#include <string>
#include <vector>

namespace TestSupport {

// One line as the root log4cplus logger received it.
struct CapturedLogLine
{
    int level = 0;
    std::string message; // UTF-8, "ClassName: text" for lines written through Logger/Log.h
    std::string file;
    int line = 0;
    std::string function;
};

// Records every line written to the root log4cplus logger while it exists, whatever the logger's configured
// level: it opens the root logger to every level and restores the level on destruction. Lines may come from any
// thread. Captures nest (a suite-wide one and a test's own both record), as long as the inner one goes first.
class LogCapture4cplus
{
public:
    LogCapture4cplus();
    ~LogCapture4cplus();

    LogCapture4cplus(const LogCapture4cplus&) = delete;
    LogCapture4cplus& operator=(const LogCapture4cplus&) = delete;

    std::vector<CapturedLogLine> lines() const;
    std::vector<std::string> messages() const;
    // The lines whose message contains i_text.
    std::vector<CapturedLogLine> find(const std::string& i_text) const;
    bool contains(const std::string& i_text) const { return !find(i_text).empty(); }
    void clear();

private:
    class Appender;

    log4cplus::SharedAppenderPtr m_appender;
    Appender* m_capture = nullptr;
    int m_previousLevel = 0;
};

} // namespace TestSupport
