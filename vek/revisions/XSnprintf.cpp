/*
 * Forwards its arguments to vsnprintf; a result of i_size or more means the text was cut off.
 */
#include "vek/revisions/XSnprintf.h"

#include <cstdarg>
#include <cstdio>

namespace vek {

int xsnprintf(char* o_buffer, std::size_t i_size, const char* i_format, ...)
{
    va_list arguments;
    va_start(arguments, i_format);
    const int result = std::vsnprintf(o_buffer, i_size, i_format, arguments);
    va_end(arguments);
    return result;
}

} // namespace vek
