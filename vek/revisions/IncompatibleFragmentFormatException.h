#pragma once

#include "VekRevisionsExport.h"
#include "VekUtility/Optional.h"

#include <stdexcept>
#include <string>

namespace vek {

// A store whose fragment format version this library cannot read; carries the version found, or nothing
// when the store holds none.
class VEKREVISIONS_EXPORT IncompatibleFragmentFormatException : public std::runtime_error
{
public:
    explicit IncompatibleFragmentFormatException(vek::optional<std::string> i_versionFound);

    vek::optional<std::string> GetIncompatibleVersionFound() const { return m_versionFound; }

private:
    vek::optional<std::string> m_versionFound;
};

} // namespace vek
