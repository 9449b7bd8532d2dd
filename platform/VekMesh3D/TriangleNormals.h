#pragma once

#include "VekMesh3D/TIIndexedLayer.h"
#include "VekMesh3DExport.h"
#include "vek/math3d/Vector.h"

#include <memory>

namespace vek {

class FaceVertexMesh;

// The unit normal of every triangle by the right-hand rule over its corners, outward for a consistently oriented
// closed mesh; the zero vector for a triangle without area.
VEKMESH3D_EXPORT std::unique_ptr<TIIndexedLayer<Vector<float, 3>>>
CalculateTriangleNormals(const FaceVertexMesh& i_mesh);

// The normal at every point: the given triangle normals of the triangles around it, each weighted by the
// triangle's angle at the point, normalised (the zero vector where they cancel or no triangle uses the point).
VEKMESH3D_EXPORT std::unique_ptr<TIIndexedLayer<Vector<float, 3>>>
CalculateAngleWeightedNormals(const FaceVertexMesh& i_mesh, const TIIndexedLayer<Vector<float, 3>>& i_triangle_normals);

} // namespace vek
