/*
 * Pairs a fixed message with the format found, which callers read separately from what().
 */
#include "vek/revisions/IncompatibleProjectRevisionFormatException.h"

namespace vek {

IncompatibleProjectRevisionFormatException::IncompatibleProjectRevisionFormatException(std::string i_formatFound)
    : std::runtime_error("Incompatible project revision format"), m_formatFound(std::move(i_formatFound))
{
}

} // namespace vek
