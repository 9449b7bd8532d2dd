#pragma once

#include "vek/math3d/Point.h"

#include <memory>

namespace Model {
namespace Dom {

class Surface;

// An end point of a 3D distance measurement: its position in the model and the surface it lies on, held weakly
// (empty when it lies on none), so that a point never keeps a surface alive.
struct PointOnObject
{
    vek::Point<double, 3> position;
    std::weak_ptr<Surface> object;

    // Same position and same surface (both empty, or both leading to the same living surface).
    bool operator==(const PointOnObject& other) const
    {
        return position == other.position && object.lock() == other.object.lock();
    }
    bool operator!=(const PointOnObject& other) const { return !(*this == other); }
};

} // namespace Dom
} // namespace Model
