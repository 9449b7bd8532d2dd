#pragma once

#include "vek/gfx/KnownPixelFormat.h"

namespace vek {

// One pixel of a known format as it lies in memory.
template <KnownPixelFormat Format> struct Pixel;

template <> struct Pixel<KnownPixelFormat::RGBA8>
{
    unsigned char red;
    unsigned char green;
    unsigned char blue;
    unsigned char alpha;
};

} // namespace vek
