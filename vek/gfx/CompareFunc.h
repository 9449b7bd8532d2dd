#pragma once

#include "VekGfxExport.h"

#include <cstdint>

namespace vek {

// Depth comparison for sampling depth textures.
enum class CompareFunc : std::uint32_t
{
    Never = 0,
    Less = 1,
    Equal = 2,
    LessOrEqual = 3,
    Greater = 4,
    NotEqual = 5,
    GreaterOrEqual = 6,
    Always = 7,
};

// GL_NEVER plus the value; any value above 7 gives GL_ALWAYS.
VEKGFX_EXPORT unsigned int GetGLCompareFunc(CompareFunc i_function);

} // namespace vek
