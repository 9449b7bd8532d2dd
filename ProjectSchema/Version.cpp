/*
 * Converts four-part version numbers to and from text and orders them. Parsing leaves the parts it
 * does not reach at -1, so IsValid also tells whether a text was too short. Loading from a
 * document relies on this: it parses first and then tests the result.
 */
#include "ProjectSchema/Version.h"

#include "ProjectSchema/Process.h"
#include "ProjectSchema/internal/ClassicStreams.h"

#include <stdexcept>
#include <tuple>

namespace vantorel {

Version::Version(int i_major, int i_minor, int i_fixed, int i_build)
    : m_major(i_major), m_minor(i_minor), m_fixed(i_fixed), m_build(i_build)
{
}

Version::Version(std::string const& i_text)
{
    // For "5.2" the second separator is already missing, so the parts become 5, 2, -1, -1 and the
    // version is invalid.
    std::istringstream stream = io::Internal::ClassicInput(i_text);
    char separator = 0;
    // Extraction goes straight into the parts: a number that fails on a non-digit stores 0, as the stream
    // does, and every extraction after a failed one leaves its part alone.
    stream >> m_major >> separator >> m_minor >> separator >> m_fixed >> separator >> m_build;
}

bool Version::IsValid() const
{
    return m_major >= 0 && m_minor >= 0 && m_fixed >= 0 && m_build >= 0;
}

std::string Version::ToString() const
{
    if (!IsValid())
        return std::string();
    return std::to_string(m_major) + "." + std::to_string(m_minor) + "." + std::to_string(m_fixed) + "." +
           std::to_string(m_build);
}

bool Version::operator<(Version const& i_other) const
{
    return std::tie(m_major, m_minor, m_fixed, m_build) <
           std::tie(i_other.m_major, i_other.m_minor, i_other.m_fixed, i_other.m_build);
}

bool Version::operator==(Version const& i_other) const
{
    return m_major == i_other.m_major && m_minor == i_other.m_minor && m_fixed == i_other.m_fixed &&
           m_build == i_other.m_build;
}

namespace io {

void Process(Serializer& io_archive, Version const& i_value)
{
    Process(io_archive, i_value.ToString());
}

void Process(Deserializer& io_archive, Version& o_value)
{
    std::string text;
    Process(io_archive, text);
    o_value = Version(text);
    // o_value has already been replaced when this throws.
    if (!o_value.IsValid())
        throw std::runtime_error("Failed to parse valid Version value from text");
}

} // namespace io

} // namespace vantorel
