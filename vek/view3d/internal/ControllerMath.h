#pragma once

#include <cmath>

namespace vek {
namespace view3d {
namespace Internal {

constexpr float c_pi = 3.1415927f;
constexpr float c_halfPi = 1.5707964f;
constexpr float c_quarterPi = 0.7853982f;
// A gesture never shrinks the scale below this, so that the zoom steps stay finite.
constexpr float c_minGestureScale = 0.01f;

// log2 as the controllers compute it: the float natural logarithm over ln 2 in double, rounded to float.
inline float Log2(float i_value)
{
    return static_cast<float>(static_cast<double>(std::log(i_value)) / 0.69314718055994529);
}

inline float AtLeastMinimumScale(float i_scale)
{
    return i_scale < c_minGestureScale ? c_minGestureScale : i_scale;
}

// The share of a release velocity a drift of D ms carries: the EaseOut curve starts at three times its mean
// slope, so the drift begins at the release rate.
inline double DriftFactor(unsigned long i_duration_ms)
{
    return static_cast<double>(i_duration_ms) / 3000.0;
}

inline float Rounded(double i_value)
{
    return static_cast<float>(i_value);
}

} // namespace Internal
} // namespace view3d
} // namespace vek
