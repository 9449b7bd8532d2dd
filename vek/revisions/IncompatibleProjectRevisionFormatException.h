#pragma once

#include "VekRevisionsExport.h"

#include <stdexcept>
#include <string>

namespace vek {

// A fragment store whose revision format this library cannot read; carries the format text found.
class VEKREVISIONS_EXPORT IncompatibleProjectRevisionFormatException : public std::runtime_error
{
public:
    explicit IncompatibleProjectRevisionFormatException(std::string i_formatFound);

    const std::string& GetFormatFound() const { return m_formatFound; }

private:
    std::string m_formatFound;
};

} // namespace vek
