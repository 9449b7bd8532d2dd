/*
 * Pairs a fixed message with the version found, which callers read separately from what().
 */
#include "vek/revisions/IncompatibleFragmentFormatException.h"

namespace vek {

IncompatibleFragmentFormatException::IncompatibleFragmentFormatException(vek::optional<std::string> i_versionFound)
    : std::runtime_error("Incompatible fragment format version"), m_versionFound(std::move(i_versionFound))
{
}

} // namespace vek
