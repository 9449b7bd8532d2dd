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
// zero vector. Never null; one entry per triangle. The work grows with the triangle count, not with the square
// of a point's valence: around a point of some 512 distinct normals or more that are not all within the crease
// angle of each other, each normal is compared with direction cells about 7 degrees wide instead of with every
// neighbour, which keeps its corners within a few degrees of the one-by-one average.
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
