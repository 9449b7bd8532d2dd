/*
 * Maps the enum onto GL's consecutive comparison constants; GreaterOrEqual (6), for example, gives
 * GL_GEQUAL.
 */
#include "vek/gfx/CompareFunc.h"

#include <GL/glcorearb.h>

namespace vek {

unsigned int GetGLCompareFunc(CompareFunc i_function)
{
    auto const value = static_cast<std::uint32_t>(i_function);
    return value <= static_cast<std::uint32_t>(CompareFunc::Always) ? GL_NEVER + value : GL_ALWAYS;
}

} // namespace vek
