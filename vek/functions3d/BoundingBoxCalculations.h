#pragma once

#include "VekFunctions3DExport.h"
#include "vek/math3d/Rect.h"

namespace vek {

class IFunction3D;

// A box that encloses the field's isosurface at the isovalue (for the primitives, the whole region where the field
// is at most the isovalue); a negative size means empty. Throws std::invalid_argument for a field without a box
// rule (the trilinear blend) and for a polyline distance below isovalue 0.
VEKFUNCTIONS3D_EXPORT Rect<double, 3> CalculateBoundingBox(const IFunction3D& i_function, double i_isovalue);

} // namespace vek
