#pragma once

#include "VekIsosurfacingExport.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekUtility/Optional.h"
#include "VekUtility/SizeVoxels.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Rect.h"
#include "vek/math3d/Vector.h"

#include <array>
#include <cstddef>
#include <memory>

namespace vek {

class ImplicitSurface;
class ITriangleContainer;
template <typename T> class Matrix;

namespace octree {
template <typename T> class Tree;
template <typename V, typename E, typename F, typename C> class OctreeElementLayer;
} // namespace octree

namespace Isosurfacing {

struct QEFVertexData;
struct QEFEdgeData;
struct QEFFaceData;
struct QEFCubeData;

// A box and its cell counts. Lattice point (i, j, k) lies at i * size_x / count_x + origin_x (likewise y, z),
// computed from the index on every use so that neighbouring cells sample the same points.
struct Grid
{
    Rect<double, 3> bounds;
    SizeVoxels voxels;
};

// Cubic cells of edge i_voxel_size over the region, centred on it; an axis of size 0 gets no cells. Throws
// std::invalid_argument for an empty or non-finite region, a voxel size that is not positive and finite, and more
// than 2^31 - 1 cells on an axis.
VEKISOSURFACING_EXPORT Grid CreateEquidistantGrid(const Rect<double, 3>& i_roi, double i_voxel_size);

// The first cell the surface crosses among the cells within two cells of the seed point's cell, searched in
// growing box shells; empty when there is none. Throws std::invalid_argument when the seed point lies outside the
// (closed) grid box or is NaN.
VEKISOSURFACING_EXPORT optional<Vector<std::size_t, 3>>
CalculateIsosurfaceSeedCellIndex(const ImplicitSurface& i_surface, const Grid& i_grid,
                                 const Point<double, 3>& i_seed_point);

// The sheet of the surface through the cell near the seed point, over a grid of i_voxel_size cells on the
// surface's bounding box. An infinite tolerance places the vertices by linear interpolation on the cell edges,
// any other by root finding to that tolerance on the field value. No crossed cell near the seed gives an empty
// mesh.
VEKISOSURFACING_EXPORT FaceVertexMesh SingleShellMarchingCubes(const ImplicitSurface& i_surface,
                                                               const Point<double, 3>& i_seed_point,
                                                               double i_voxel_size, double i_tolerance);

// The same walk on a given grid from a seed cell, into the container in world coordinates, one AddTriangles call
// per fragment. Triangles emitted before an exception stay in the container.
VEKISOSURFACING_EXPORT void SingleShellMarchingCubes(std::shared_ptr<ITriangleContainer> ip_container,
                                                     const ImplicitSurface& i_surface, const Grid& i_grid,
                                                     const Vector<std::size_t, 3>& i_seed_index, double i_tolerance);

// Dual contouring over an octree sampled from the surface's field on the region, enlarged to a cube, mapped onto
// the unit cube and split down to the minimum level and then, up to the maximum level (at most 32), wherever the
// trilinear blend of a cell's corners misses the field by the tolerance. One vertex per cell; the mesh covers the
// whole cube and is open where the surface leaves it. Throws std::invalid_argument for an empty region and bad
// levels, std::domain_error for a region of size zero.
VEKISOSURFACING_EXPORT FaceVertexMesh DualContouring(const ImplicitSurface& i_surface, const Rect<double, 3>& i_region,
                                                     std::size_t i_minimum_level, std::size_t i_maximum_level,
                                                     double i_tolerance);
// The same on the surface's bounding box.
VEKISOSURFACING_EXPORT FaceVertexMesh DualContouring(const ImplicitSurface& i_surface, std::size_t i_minimum_level,
                                                     std::size_t i_maximum_level, double i_tolerance);

// Dual contouring of an octree over the unit cube built already; the matrix maps unit-cube points to the output.
template <typename TOctree> FaceVertexMesh DualContouring(const TOctree& i_octree, const Matrix<double>& i_transform);
template <>
VEKISOSURFACING_EXPORT FaceVertexMesh DualContouring(const octree::Tree<std::array<double, 8>>& i_octree,
                                                     const Matrix<double>& i_transform);

// The same over the QEF element layer, whose cells carry the vertices found when it was computed.
template <>
VEKISOSURFACING_EXPORT FaceVertexMesh
DualContouring(const octree::OctreeElementLayer<optional<QEFVertexData>, optional<QEFEdgeData>, optional<QEFFaceData>,
                                                optional<QEFCubeData>>& i_octree,
               const Matrix<double>& i_transform);

// The sheet of the surface through the seed point, by dual contouring over QEF records, which keeps creases and
// corners sharp. Every cell has one size, the largest power-of-two part of the region's enlarged cube (see
// DualContouring) not above the feature size. Throws std::invalid_argument for a negative or NaN vertex tolerance
// (before anything else), an empty region, a feature size outside [0, cube edge] and one that asks for more than
// 30 levels (0 and NaN included); std::domain_error for a region of size zero. A seed cell the surface does not
// cross gives an empty mesh.
VEKISOSURFACING_EXPORT FaceVertexMesh SharpFeatureDualContouring(ImplicitSurface i_surface,
                                                                 const Rect<double, 3>& i_region,
                                                                 const Point<double, 3>& i_seed_point,
                                                                 double i_feature_size, double i_vertex_tolerance);
// The same on the surface's bounding box.
VEKISOSURFACING_EXPORT FaceVertexMesh SharpFeatureDualContouring(ImplicitSurface i_surface,
                                                                 const Point<double, 3>& i_seed_point,
                                                                 double i_feature_size, double i_vertex_tolerance);

} // namespace Isosurfacing
} // namespace vek
