#pragma once

#include "VekMesh3D/TIIndexedLayer.h"
#include "vek/math3d/Vector.h"

#include <array>

namespace vek {

// One entry per triangle: a vector at each of its three corners, in the triangle's corner order (the corner
// normals of a surface mesh).
using ILayer3Vector3f = TIIndexedLayer<std::array<Vector<float, 3>, 3>>;

} // namespace vek
