#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchemaExport.h"

namespace vantorel {

// A colour of 8 bits per channel. Packed form: red in bits 16-23, green 8-15, blue 0-7.
class PROJECTSCHEMA_EXPORT Color
{
public:
    // Bits 24 to 31 are ignored.
    explicit Color(unsigned int i_rgb);
    Color(unsigned char i_red, unsigned char i_green, unsigned char i_blue);

    unsigned char GetRed() const { return m_red; }
    unsigned char GetGreen() const { return m_green; }
    unsigned char GetBlue() const { return m_blue; }
    unsigned int ToRgb() const;

    bool operator==(Color const& i_other) const;
    bool operator!=(Color const& i_other) const { return !(*this == i_other); }

private:
    unsigned char m_red;
    unsigned char m_green;
    unsigned char m_blue;
};

namespace io {
// Written as lower-case hexadecimal without prefix or leading zeros.
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, Color const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Color& o_value);
} // namespace io

} // namespace vantorel
