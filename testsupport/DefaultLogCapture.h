#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vek {
class Log;
}

namespace TestSupport {

// Installs an in-house log (vek::Log) over a string as vek::DefaultLog for its lifetime and puts the previous one
// back afterwards, so that tests can assert on what the in-house libraries wrote. Read the text once the
// writing threads are done.
class DefaultLogCapture
{
public:
    DefaultLogCapture();
    ~DefaultLogCapture();

    DefaultLogCapture(const DefaultLogCapture&) = delete;
    DefaultLogCapture& operator=(const DefaultLogCapture&) = delete;

    std::string GetText() const;
    // The lines without their line ends.
    std::vector<std::string> GetLines() const;
    bool Contains(const std::string& i_text) const;
    void Clear();

    const std::shared_ptr<vek::Log>& GetLog() const { return mp_log; }

private:
    std::ostringstream m_stream;
    std::shared_ptr<vek::Log> mp_log;
    std::shared_ptr<vek::Log> mp_previous;
};

} // namespace TestSupport
