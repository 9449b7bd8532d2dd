#pragma once

#include "VekMesh3D/ILayer3Vector3f.h"
#include "VekMesh3DExport.h"

#include <memory>

namespace vek {

class FaceVertexMesh;

// The normal at each corner of each triangle, keeping creases: a corner's normal averages, weighted by area, the
// normals of the triangles around its point that differ from its own triangle's normal by at most
// i_crease_angle (radians), so edges sharper than that stay sharp. Corners of triangles without area get the
// zero vector. Never null; one entry per triangle.
VEKMESH3D_EXPORT std::unique_ptr<ILayer3Vector3f> CalculateHeuristicSharpEdges(const FaceVertexMesh& i_mesh,
                                                                               float i_crease_angle);

} // namespace vek
