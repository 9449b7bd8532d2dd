#pragma once

#include "vek/math3d/Point.h"

#include <array>
#include <memory>
#include <vector>

namespace vek {
class FaceVertexMesh;
}

namespace SamplePlanning {

class Arch;

// Closed, consistently outward-oriented triangle meshes of the shapes the phantom is made of: every edge is
// shared by exactly two triangles and points are shared, never repeated.
using Outline = std::vector<std::array<double, 2>>;

// Sweeps a simple (u, z) outline along the arch from arc length sBegin to sEnd with a station at most every step
// millimetres, capping both ends flat.
std::shared_ptr<vek::FaceVertexMesh> sweepAlongArch(const Arch& arch, const Outline& outline, double sBegin,
                                                    double sEnd, double step);

// Revolves a (radius, z) profile around the z axis in segments steps, moved by offset. An open profile must start
// and end on the axis (radius 0), where it gets one pole point each; a closed profile is a loop that keeps off the
// axis (a sleeve).
std::shared_ptr<vek::FaceVertexMesh> revolve(const Outline& profile, bool closedProfile, int segments,
                                             const vek::Point<double, 3>& offset = {0.0, 0.0, 0.0});

// The volume enclosed, positive for outward-oriented triangles.
double enclosedVolume(const vek::FaceVertexMesh& mesh);

} // namespace SamplePlanning
