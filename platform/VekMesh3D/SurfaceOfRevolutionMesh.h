#pragma once

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/SurfaceOfRevolution.h"
#include "VekMesh3DExport.h"

#include <cstdint>

namespace vek {

// The surface of revolution as a closed mesh with outward faces, placed by the surface's placement. Each generatrix
// point off the axis becomes a ring of i_segments vertices at its true radius (vertex k at angle 2πk / i_segments
// from local x towards local y); a point on the axis becomes one pole vertex. The ends of an open generatrix that
// lie off the axis are capped by a disc on the axis at their height. Consecutive repeated points count once.
//
// Throws std::invalid_argument for fewer than 3 segments, a point that is not finite, and a generatrix without
// any point off the axis (it encloses nothing).
template <typename T>
VEKMESH3D_EXPORT FaceVertexMesh CreateSurfaceOfRevolutionMesh(const SurfaceOfRevolution<T>& i_surface,
                                                              std::uint32_t i_segments);

} // namespace vek
