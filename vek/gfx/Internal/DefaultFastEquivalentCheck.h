#pragma once

#include "vek/gfx/Color.h"
#include "vek/gfx/RenderData.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Vector.h"

#include <VekUtility/SizePixels.h>

#include <cstring>

namespace vek {

// Whether a uniform value is unchanged since it was loaded. Floating-point values compare as floats, so a NaN
// counts as changed and +0 equals -0; 3- and 4-vectors of renderdata compare byte for byte, matrices bit for bit.
template <class T> struct DefaultFastEquivalentCheck
{
    bool operator()(T const& i_loaded, T const& i_value) const { return i_loaded == i_value; }
};

template <> struct DefaultFastEquivalentCheck<renderdata::Vec2<float>>
{
    bool operator()(renderdata::Vec2<float> const& i_loaded, renderdata::Vec2<float> const& i_value) const
    {
        return i_loaded.x == i_value.x && i_loaded.y == i_value.y;
    }
};

template <> struct DefaultFastEquivalentCheck<renderdata::Vec3<float>>
{
    bool operator()(renderdata::Vec3<float> const& i_loaded, renderdata::Vec3<float> const& i_value) const
    {
        return std::memcmp(&i_loaded, &i_value, sizeof(i_value)) == 0;
    }
};

template <> struct DefaultFastEquivalentCheck<renderdata::Vec4<float>>
{
    bool operator()(renderdata::Vec4<float> const& i_loaded, renderdata::Vec4<float> const& i_value) const
    {
        return std::memcmp(&i_loaded, &i_value, sizeof(i_value)) == 0;
    }
};

// SizePixels' own equality makes every empty size equal, which would keep a stale empty size loaded.
template <> struct DefaultFastEquivalentCheck<SizePixels>
{
    bool operator()(SizePixels const& i_loaded, SizePixels const& i_value) const
    {
        return i_loaded.GetWidth() == i_value.GetWidth() && i_loaded.GetHeight() == i_value.GetHeight();
    }
};

} // namespace vek
