/*
 * Points the default log at a string stream and reads the text back from it; captures that nest
 * must end in reverse order, since each restores the log it found.
 */
#include "testsupport/DefaultLogCapture.h"

#include "vek/logging/DefaultLog.h"
#include "vek/logging/Log.h"

namespace TestSupport {

DefaultLogCapture::DefaultLogCapture()
    : mp_log(std::make_shared<vek::Log>(m_stream)), mp_previous(vek::DefaultLog::Get())
{
    vek::DefaultLog::Set(mp_log);
}

DefaultLogCapture::~DefaultLogCapture()
{
    vek::DefaultLog::Set(mp_previous);
}

std::string DefaultLogCapture::GetText() const
{
    return m_stream.str();
}

std::vector<std::string> DefaultLogCapture::GetLines() const
{
    std::vector<std::string> lines;
    // A last line without a line end counts too, and a line end at the very end adds no empty
    // line.
    std::istringstream text(m_stream.str());
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool DefaultLogCapture::Contains(const std::string& i_text) const
{
    return m_stream.str().find(i_text) != std::string::npos;
}

void DefaultLogCapture::Clear()
{
    m_stream.str(std::string());
}

} // namespace TestSupport
