#pragma once

#include "vek/math3d/Rect.h"

namespace vek {

// Oriented points of one common size that a point-cloud provider supplies to the engine.
class IPointCloudGeometrySource
{
public:
    virtual ~IPointCloudGeometrySource() = default;

    // The box of the point positions.
    virtual Rect<float, 3> GetBounds() const = 0;
};

} // namespace vek
