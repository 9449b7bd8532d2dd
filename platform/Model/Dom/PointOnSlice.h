#pragma once

#include "vek/math3d/Point.h"

namespace Model {
namespace Dom {

// An end point of a 2D distance measurement: its position in the model and the position of the slice it was
// set on, along that slice's slice set.
struct PointOnSlice
{
    vek::Point<double, 3> position;
    double slicePosition = 0.0;

    bool operator==(const PointOnSlice& other) const
    {
        return position == other.position && slicePosition == other.slicePosition;
    }
    bool operator!=(const PointOnSlice& other) const { return !(*this == other); }
};

} // namespace Dom
} // namespace Model
