#pragma once

#include "ImplantHandles/ClinicalManipulator.h"

namespace ImplantHandles {

// Where a handle sits relative to its screw and which way it points: its icon's y axis runs along the primary
// axis and its x axis along the secondary one, offset from the origin point by millimetres along both.
struct HandlePosition
{
    HandlePosition(ClinicalManipulator::AxisType primary, ClinicalManipulator::AxisType secondary, double primaryOffset,
                   double secondaryOffset, ClinicalManipulator::OriginType origin)
        : primaryAxis(primary), secondaryAxis(secondary), primaryOffset(primaryOffset),
          secondaryOffset(secondaryOffset), origin(origin)
    {
    }

    ClinicalManipulator::AxisType primaryAxis;
    ClinicalManipulator::AxisType secondaryAxis;
    double primaryOffset;
    double secondaryOffset;
    ClinicalManipulator::OriginType origin;
};

} // namespace ImplantHandles
