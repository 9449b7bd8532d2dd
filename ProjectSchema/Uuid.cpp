#include "ProjectSchema/Uuid.h"

#include "ProjectSchema/Process.h"

#include <guid.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace vantorel {

namespace {

char LowerAscii(char i_character)
{
    return (i_character >= 'A' && i_character <= 'Z') ? static_cast<char>(i_character - 'A' + 'a') : i_character;
}

// The identifier library's text parse skips "-" and takes the other characters in pairs; a last unpaired
// character is dropped.
std::size_t ParsedByteCount(std::string const& i_text)
{
    return static_cast<std::size_t>(std::count_if(i_text.begin(), i_text.end(), [](char c) { return c != '-'; })) / 2;
}

std::string CanonicalText(Guid const& i_guid)
{
    std::ostringstream stream;
    stream << i_guid;
    return stream.str();
}

} // namespace

Uuid::Uuid(std::string i_text) : m_text(std::move(i_text))
{
    if (m_text.empty())
        return;
    if (m_text.front() == '{')
        m_text.erase(0, 1);
    if (!m_text.empty() && m_text.back() == '}')
        m_text.pop_back();
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), LowerAscii);
}

Uuid Uuid::Generate()
{
    GuidGenerator generator;
    return Uuid(CanonicalText(generator.newGuid()));
}

bool Uuid::IsValid() const
{
    // The library writes exactly 16 bytes; a parse giving another count is invalid without being written back.
    if (ParsedByteCount(m_text) != 16)
        return false;
    return CanonicalText(Guid(m_text)) == m_text;
}

bool Uuid::IsZero() const
{
    return Guid(m_text) == Guid();
}

namespace io {

void Process(Serializer& io_archive, Uuid const& i_value)
{
    Process(io_archive, i_value.GetValue());
}

void Process(Deserializer& io_archive, Uuid& o_value)
{
    std::string text;
    Process(io_archive, text);
    o_value = Uuid(std::move(text));
    if (!o_value.IsValid())
        throw std::runtime_error("Failed to parse valid Uuid value from text");
}

} // namespace io

} // namespace vantorel
