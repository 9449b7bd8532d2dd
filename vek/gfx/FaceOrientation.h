#pragma once

#include "vek/gfx/Flags.h"

#include <cstdint>

namespace vek {

// As Flags<FaceOrientation>, the faces to draw: {Front, Back} both, {} none.
enum class FaceOrientation : std::uint32_t
{
    Front = 1,
    Back = 2,
};

} // namespace vek

VEK_FLAG_ENUM(vek::FaceOrientation)
