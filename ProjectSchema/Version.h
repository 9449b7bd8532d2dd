#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchemaExport.h"

#include <string>

namespace vantorel {

// A four-part version number; a part of -1 is unset and makes the version invalid.
class PROJECTSCHEMA_EXPORT Version
{
public:
    Version() = default;
    Version(int i_major, int i_minor, int i_fixed, int i_build);
    // Reads major, separator, minor, separator, fixed, separator, build by stream extraction; blanks are
    // skipped, any non-blank character separates, trailing text is ignored. Parts not reached stay -1.
    explicit Version(std::string const& i_text);

    int GetMajor() const { return m_major; }
    int GetMinor() const { return m_minor; }
    int GetFixed() const { return m_fixed; }
    int GetBuild() const { return m_build; }

    bool IsValid() const;
    // "major.minor.fixed.build", or the empty text when any part is negative.
    std::string ToString() const;

    bool operator<(Version const& i_other) const;
    bool operator==(Version const& i_other) const;
    bool operator!=(Version const& i_other) const { return !(*this == i_other); }

private:
    int m_major = -1;
    int m_minor = -1;
    int m_fixed = -1;
    int m_build = -1;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, Version const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Version& o_value);
} // namespace io

} // namespace vantorel
