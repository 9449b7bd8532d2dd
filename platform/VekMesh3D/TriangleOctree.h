#pragma once

#include "VekMesh3DExport.h"
#include "vek/math3d/Matrix.h"
#include "vek/octree/Tree.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vek {

class FaceVertexMesh;

// An octree of triangle indices over the unit cube of a transform (mesh space to [0, 1]^3).
using TriangleOctree = octree::Tree<std::vector<std::uint32_t>>;
using TriangleOctreeNode = octree::Node<std::vector<std::uint32_t>>;

// Lists each triangle, by index, in every leaf whose cell its transformed triangle meets (an exact overlap test
// against the cell grown by a hair, so rounding never drops a triangle from a cell it touches); inner nodes hold
// no triangles. A leaf with more than i_leaf_capacity triangles is split, down to level i_maximum_depth.
VEKMESH3D_EXPORT std::unique_ptr<TriangleOctree> CreateTriangleOctree(const FaceVertexMesh& i_mesh,
                                                                      const Matrix<float>& i_transform,
                                                                      std::uint32_t i_leaf_capacity,
                                                                      std::uint32_t i_maximum_depth);

// Whether a triangle meets a box given by its centre and half extents, by separating axes.
VEKMESH3D_EXPORT bool TriangleOverlapsBox(const Point<double, 3>& i_box_centre, const Vector<double, 3>& i_box_half,
                                          const Point<double, 3>& i_first, const Point<double, 3>& i_second,
                                          const Point<double, 3>& i_third);

} // namespace vek
