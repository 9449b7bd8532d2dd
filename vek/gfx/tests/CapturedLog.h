#pragma once

#include "vek/logging/DefaultLog.h"

#include <memory>
#include <sstream>
#include <string>

namespace VekGfxTests {

// Installs a log over a string for the object's span.
class CapturedLog
{
public:
    CapturedLog() : mp_log(std::make_shared<vek::Log>(m_text)) { vek::DefaultLog::Set(mp_log); }
    ~CapturedLog() { vek::DefaultLog::Set(nullptr); }

    std::string GetText() const { return m_text.str(); }
    bool Contains(std::string const& i_part) const { return GetText().find(i_part) != std::string::npos; }

private:
    std::ostringstream m_text;
    std::shared_ptr<vek::Log> mp_log;
};

} // namespace VekGfxTests
