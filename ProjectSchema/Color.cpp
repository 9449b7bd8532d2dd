/*
 * Converts a colour between three channel bytes and one packed number, and stores that number as
 * hexadecimal text. Reading parses the text and goes through the same packed constructor that
 * other callers use.
 */
#include "ProjectSchema/Color.h"

#include "ProjectSchema/Process.h"
#include "ProjectSchema/internal/ClassicStreams.h"

#include <stdexcept>

namespace vantorel {

// For 0x1A2B3C the shifts and masks give red 0x1A, green 0x2B and blue 0x3C.
Color::Color(unsigned int i_rgb)
    : m_red(static_cast<unsigned char>((i_rgb >> 16) & 0xFFu)),
      m_green(static_cast<unsigned char>((i_rgb >> 8) & 0xFFu)), m_blue(static_cast<unsigned char>(i_rgb & 0xFFu))
{
}

Color::Color(unsigned char i_red, unsigned char i_green, unsigned char i_blue)
    : m_red(i_red), m_green(i_green), m_blue(i_blue)
{
}

unsigned int Color::ToRgb() const
{
    // The casts come before the shifts so that the arithmetic stays unsigned rather than in
    // promoted int.
    return (static_cast<unsigned int>(m_red) << 16) | (static_cast<unsigned int>(m_green) << 8) |
           static_cast<unsigned int>(m_blue);
}

bool Color::operator==(Color const& i_other) const
{
    return m_red == i_other.m_red && m_green == i_other.m_green && m_blue == i_other.m_blue;
}

namespace io {

void Process(Serializer& io_archive, Color const& i_value)
{
    std::ostringstream stream = io::Internal::ClassicOutput();
    // Color(0, 128, 255) is written as "80ff".
    stream << std::hex << i_value.ToRgb();
    Process(io_archive, stream.str());
}

void Process(Deserializer& io_archive, Color& o_value)
{
    std::string text;
    Process(io_archive, text);
    std::istringstream stream = io::Internal::ClassicInput(text);
    unsigned int rgb = 0;
    // Empty or non-hexadecimal text fails the extraction and throws before o_value is changed.
    if (!(stream >> std::hex >> rgb))
        throw std::runtime_error("Failed to parse color value");
    o_value = Color(rgb);
}

} // namespace io

} // namespace vantorel
