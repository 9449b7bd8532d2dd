#pragma once

#include "VekMesh3D/ILayer3Vector3f.h"
#include "VekMesh3D/TIndexedLayer.h"
#include "VekMesh3DExport.h"
#include "vek/math3d/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vek {

class FaceVertexMesh;

// The normal at each corner of each triangle, keeping creases: a corner's normal averages, weighted by area, the
// normals of the triangles around its point that differ from its own triangle's normal by at most
// i_crease_angle (radians), so edges sharper than that stay sharp. Corners of triangles without area get the
// zero vector. Never null; one entry per triangle.
// Every corner has the bits of that average summed one by one in triangle order, except where, at a point,
// comparing with every neighbour each distinct normal that does not take them all would need more than 2^23
// comparisons (only at points of more than 2896 triangles): those corners sum the same neighbours in double
// precision and may differ from the sum in triangle order by its float rounding, for a crease under 90 degrees at
// most valence x 2^-23 / cos(i_crease_angle) radians, the valence being the count of triangles around the point
// (about 1e-6 radians at a valence of 3000 in practice).
// Cost: linear in the triangles; at a point of n >= 64 distinct normals spread beyond the crease angle, n log n
// more for a tree of them, then either at most 2^23 comparisons or about log n per corner for normals along a fan
// (sqrt(n) where they cover the sphere).
VEKMESH3D_EXPORT std::unique_ptr<ILayer3Vector3f> CalculateHeuristicSharpEdges(const FaceVertexMesh& i_mesh,
                                                                               float i_crease_angle);

// As CalculateHeuristicSharpEdges, each neighbour weighted by its angle at the corner's point instead of its area.
VEKMESH3D_EXPORT std::unique_ptr<ILayer3Vector3f> CalculateHeuristicAWSharpEdges(const FaceVertexMesh& i_mesh,
                                                                                 float i_crease_angle);

// Every corner of a triangle gets the triangle's unit normal (the zero vector without area).
VEKMESH3D_EXPORT std::unique_ptr<ILayer3Vector3f> CalculateFlatNormals(const FaceVertexMesh& i_mesh);

// One normal per point: the unit normals of the triangles around it, summed alike and normalised (the zero vector
// where they cancel or no triangle uses the point).
VEKMESH3D_EXPORT std::unique_ptr<TIIndexedLayer<Vector<float, 3>>>
CalculateAverageNormals(const FaceVertexMesh& i_mesh);

// One normal per point, each triangle around it weighted by its angle at the point.
VEKMESH3D_EXPORT std::unique_ptr<TIIndexedLayer<Vector<float, 3>>>
CalculateAngleWeightedNormals(const FaceVertexMesh& i_mesh);

// For each point, the triangles that use it, in triangle order, each once.
VEKMESH3D_EXPORT std::unique_ptr<TIndexedLayer<std::vector<std::uint32_t>>>
CalculateVTNLayer(const FaceVertexMesh& i_mesh);

} // namespace vek
