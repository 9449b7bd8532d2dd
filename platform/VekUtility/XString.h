#pragma once

#include <string>

namespace vek {

// The in-house name of the narrow standard string: fragment names and object ids are passed as this type.
using xstring = std::string;

} // namespace vek
