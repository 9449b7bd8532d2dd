#pragma once

#include "testsupport/TestMeshes.h"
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
using TestSupport::enclosedVolume;
using TestSupport::Outline;
using TestSupport::revolve;

// Sweeps a simple (u, z) outline along the arch from arc length sBegin to sEnd with a station at most every step
// millimetres, capping both ends flat.
std::shared_ptr<vek::FaceVertexMesh> sweepAlongArch(const Arch& arch, const Outline& outline, double sBegin,
                                                    double sEnd, double step);

} // namespace SamplePlanning
