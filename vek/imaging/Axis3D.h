#pragma once

namespace vek {

enum class Axis3D
{
    X = 0,
    Y = 1,
    Z = 2,
};

} // namespace vek
