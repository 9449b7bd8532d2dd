#pragma once

#include "VekMath3DExport.h"
#include "vek/math3d/Vector.h"

namespace vek {

// The vector divided by its length. The zero vector is not tested for: it gives NaN components, so callers
// that can meet it test the squared length first.
VEKMATH3D_EXPORT Vector<float, 2> GetNormalized(const Vector<float, 2>& i_vector);
VEKMATH3D_EXPORT Vector<float, 3> GetNormalized(const Vector<float, 3>& i_vector);
VEKMATH3D_EXPORT Vector<double, 2> GetNormalized(const Vector<double, 2>& i_vector);
VEKMATH3D_EXPORT Vector<double, 3> GetNormalized(const Vector<double, 3>& i_vector);

} // namespace vek
