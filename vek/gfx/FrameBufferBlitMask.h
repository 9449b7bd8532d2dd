/*
 * Gives each buffer its own bit, so Color | Stencil holds 5.
 */
#pragma once

#include "vek/gfx/Flags.h"

#include <cstdint>

namespace vek {

enum class FrameBufferBlitMask : std::uint32_t
{
    Color = 1,
    Depth = 2,
    Stencil = 4,
};

} // namespace vek

VEK_FLAG_ENUM(vek::FrameBufferBlitMask)
