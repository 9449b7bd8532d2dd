#pragma once

namespace vek {
namespace view3d {

// The orientations a camera controller can jump to; 0 and any value outside 1..9 mean the initial one.
enum PredefinedView
{
    Initial = 0,
    TurnY180 = 1,
    TurnY90 = 2,
    TurnYMinus90 = 3,
    TurnX90 = 4,
    TurnXMinus90 = 5,
    Oblique1 = 6,
    Oblique2 = 7,
    Oblique3 = 8,
    Oblique4 = 9,
};

} // namespace view3d
} // namespace vek
