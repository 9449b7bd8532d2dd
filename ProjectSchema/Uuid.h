#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchemaExport.h"

#include <string>

namespace vantorel {

// The identifier of a stored object, kept as its text. Canonical form: 36 characters, lower-case
// hexadecimal in groups of 8-4-4-4-12 separated by "-". Only canonical texts are valid.
class PROJECTSCHEMA_EXPORT Uuid
{
public:
    Uuid() = default;
    // Removes one leading "{" and then one trailing "}", and lower-cases ASCII letters; validates nothing.
    explicit Uuid(std::string i_text);

    static Uuid Generate();

    bool IsValid() const;
    // True for the all-zero identifier; false for an empty text.
    bool IsZero() const;
    std::string const& GetValue() const { return m_text; }

    bool operator<(Uuid const& i_other) const { return m_text < i_other.m_text; }
    bool operator==(Uuid const& i_other) const { return m_text == i_other.m_text; }
    bool operator!=(Uuid const& i_other) const { return m_text != i_other.m_text; }

private:
    std::string m_text;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, Uuid const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Uuid& o_value);
} // namespace io

} // namespace vantorel
