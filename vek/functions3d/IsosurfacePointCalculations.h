#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/IsosurfacePointResult.h"

namespace vek {

class IFunction3D;

// A point where the field equals the isovalue within the tolerance. Throws std::invalid_argument for a tolerance
// of 0 or less, before the field is visited, and for the fields without a rule (trilinear blend, polyline and mesh
// distances). Booleans draw their start point from rand().
VEKFUNCTIONS3D_EXPORT IsosurfacePointResult CalculateIsosurfacePoint(const IFunction3D& i_function, double i_isovalue,
                                                                     double i_tolerance);

} // namespace vek
