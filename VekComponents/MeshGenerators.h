#pragma once

#include "VekComponentsExport.h"

#include <memory>

namespace vek {
class FaceVertexMesh;
template <typename T> class Frame;
} // namespace vek

namespace VekComponents {

// The two triangles of a frame's rectangle: points origin, origin + width right, origin + width right + height up
// and origin + height up (computed in double, stored as float), triangles (0, 1, 2) and (2, 3, 0).
VEKCOMPONENTS_EXPORT std::shared_ptr<vek::FaceVertexMesh> generateQuad(const vek::Frame<double>& frame);

// A closed cylinder around the z axis from z = 0 to z = height with outward-facing triangles: the bottom and top
// centres, then rim pairs (bottom, top) at angle 0 and then at decreasing angles; 2 segments + 2 points and
// 4 segments triangles. Angles and their sines are computed in single precision.
VEKCOMPONENTS_EXPORT std::shared_ptr<vek::FaceVertexMesh> generateCylinder(double radius, double height, int segments);

} // namespace VekComponents
