#pragma once

#include "VekRevisionsExport.h"

#include <cstddef>

namespace vek {

// snprintf with the compiler's format checks: writes at most i_size bytes including the terminating zero (longer
// output is cut off) and returns what vsnprintf returns.
VEKREVISIONS_EXPORT int xsnprintf(char* o_buffer, std::size_t i_size, const char* i_format, ...)
    __attribute__((format(printf, 3, 4)));

} // namespace vek
