#pragma once

#include "VekMesh3D/TriangleOctree.h"
#include "VekMesh3DExport.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"

namespace vek {

class FaceVertexMesh;

// Whether two closed meshes, taken as the solids they bound, meet: a triangle of one meets a triangle of the other
// (touching counts), or one lies wholly inside the other. i_b_to_a maps points of mesh B into the coordinates of
// mesh A; each octree is CreateTriangleOctree's of its mesh over that mesh's unit-cube transform. A transform that
// is not finite gives false. Meshes that are not closed are compared by their surfaces only where a point cannot
// be placed inside or outside.
VEKMESH3D_EXPORT bool MeshIntersectsMesh(const FaceVertexMesh& i_mesh_a, const TriangleOctree& i_octree_a,
                                         const Matrix<float>& i_unit_a, const FaceVertexMesh& i_mesh_b,
                                         const TriangleOctree& i_octree_b, const Matrix<float>& i_unit_b,
                                         const Matrix<float>& i_b_to_a);

// Whether two triangles share a point, edges and corners included. A triangle without area meets nothing.
VEKMESH3D_EXPORT bool TrianglesIntersect(const Point<double, 3>& i_a0, const Point<double, 3>& i_a1,
                                         const Point<double, 3>& i_a2, const Point<double, 3>& i_b0,
                                         const Point<double, 3>& i_b1, const Point<double, 3>& i_b2);

// Whether the point lies inside the closed mesh, found by rays cast through the octree, with the winding number as
// the last resort when every ray grazes an edge. A point on the surface may count either way.
VEKMESH3D_EXPORT bool MeshContainsPoint(const FaceVertexMesh& i_mesh, const TriangleOctree& i_octree,
                                        const Matrix<float>& i_unit, const Point<double, 3>& i_point);

} // namespace vek
