#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchemaExport.h"

namespace vantorel {

// A patient's age: a count and its unit. Valid when the count is above 0 and the unit is known.
class PROJECTSCHEMA_EXPORT Age
{
public:
    enum class Format
    {
        Days = 0,
        Months = 1,
        Years = 2,
        Undefined = 3,
    };

    Age() = default;
    Age(int i_value, Format i_format);

    int GetValue() const { return m_value; }
    Format GetFormat() const { return m_format; }
    bool IsValid() const;

    bool operator==(Age const& i_other) const { return m_value == i_other.m_value && m_format == i_other.m_format; }
    bool operator!=(Age const& i_other) const { return !(*this == i_other); }

private:
    int m_value = -1;
    Format m_format = Format::Undefined;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, Age::Format const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Age::Format& o_value);
// Written as the count, one blank and the unit's name ("34 years").
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, Age const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Age& o_value);
} // namespace io

} // namespace vantorel
