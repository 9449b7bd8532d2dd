/*
 * Turns the zero level set of an implicit surface into triangles by two routes: marching cubes
 * spread cell by cell from a seed, and dual contouring of an octree over the unit cube. On the
 * first route a grid is built or passed in and checked, and detail::Walk then hands crossed cells
 * to a callback that emits their triangles. On the second, the region is mapped onto the unit
 * cube, the octree is built there, and a visitor collects the mesh while the inverse matrix
 * carries it back to world space. Overloads without a region or grid derive one from the surface's
 * bounding box.
 */
#include "vek/isosurfacing/Isosurfacing.h"

#include "vek/functions3d/IFunction3D.h"
#include "vek/functions3d/SampleFunctionToOctree.h"
#include "vek/functions3d/SubdivisionCriterionTrilinearInterpolationError.h"
#include "vek/gridindex/GridIndexIteratorExpandingBoxShell.h"
#include "vek/gridindex/GridIndexWalkerIsosurfaceShell.h"
#include "vek/isosurfacing/BoundingBoxCalculations.h"
#include "vek/isosurfacing/ITriangleContainer.h"
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/MarchingCubesTable.h"
#include "vek/isosurfacing/OELDataHelpers.h"
#include "vek/isosurfacing/OctreeCreation.h"
#include "vek/isosurfacing/OperatorMarchingCubes.h"
#include "vek/isosurfacing/TriangleContainerMesh.h"
#include "vek/isosurfacing/TriangleContainerTransform.h"
#include "vek/isosurfacing/VisitorDualContouring.h"
#include "vek/isosurfacing/internal/CellMeshBuilder.h"
#include "vek/isosurfacing/internal/CellPlacement.h"
#include "vek/isosurfacing/internal/LatticeValues.h"
#include "vek/isosurfacing/internal/ShellWalk.h"
#include "vek/math3d/CalculateTransformToUnitCube.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"
#include "vek/math3d/RootFinding.h"
#include "vek/math3d/Segment.h"
#include "vek/octree/Traversal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vek {
namespace Isosurfacing {

namespace {

// Cell indices are signed 32-bit; larger grids cannot be addressed.
constexpr double maximumCount = double(std::numeric_limits<std::int32_t>::max());

// A count of exactly 2^31 - 1 passes. The message comes from the caller so that the exception
// names the operation that was refused.
void CheckCountsAddressable(const SizeVoxels& i_voxels, const char* i_message)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (i_voxels[axis] > static_cast<unsigned long>(std::numeric_limits<std::int32_t>::max())) {
            throw std::invalid_argument(i_message);
        }
    }
}

// Preconditions of the walk, tested in the order box, cell count, index range, seed, so the first
// broken one decides the message.
void CheckGridEntry(const Grid& i_grid, const Vector<std::size_t, 3>& i_seed_index)
{
    const Vector<double, 3>& size = i_grid.bounds.GetExtent();
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // The negated comparison also catches NaN, for which every ordered comparison is false. A
        // size of 0 passes, so a flat grid is accepted here.
        if (!(size[axis] >= 0.0)) {
            throw std::invalid_argument("[Isosurfacing] SSMC: i_grid_bounds cannot be empty.");
        }
    }
    if (i_grid.voxels.GetNbVoxels() == 0) {
        throw std::invalid_argument("[Isosurfacing] SSMC: grid must have at least 1 voxel.");
    }
    CheckCountsAddressable(i_grid.voxels, "[Isosurfacing] SSMC: grid must have at most 2^31 - 1 voxels per axis.");
    if (!SizeVoxels(i_seed_index[0], i_seed_index[1], i_seed_index[2]).FitsWithin(i_grid.voxels)) {
        throw std::invalid_argument("[Isosurfacing] SSMC: seed index must lie within grid.");
    }
}

} // namespace

// Rounds each axis up to whole cells, then spreads the surplus evenly over both ends. A side of 10
// from origin 0 with voxel size 3 gives ceil(3.33) = 4 cells, an extent of 12 and an origin of -1,
// so the box runs from -1 to 11.
Grid CreateEquidistantGrid(const Rect<double, 3>& i_roi, double i_voxel_size)
{
    const Vector<double, 3>& size = i_roi.GetExtent();
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!(size[axis] >= 0.0)) {
            throw std::invalid_argument("[Isosurfacing] Cannot create a grid for empty roi.");
        }
    }
    // Written as a negation so that a NaN voxel size is refused together with zero and negative
    // ones.
    if (!(i_voxel_size > 0.0)) {
        throw std::invalid_argument("[Isosurfacing] Cannot create grid with voxel size <= 0.");
    }
    if (std::isinf(i_voxel_size)) {
        throw std::invalid_argument("[Isosurfacing] Cannot create grid with infinite voxel size.");
    }
    double counts[3];
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // An infinite side would fail the count test below as well; testing it first gives it its
        // own message.
        if (std::isinf(size[axis])) {
            throw std::invalid_argument("[Isosurfacing] Cannot create a grid for an infinite roi.");
        }
        counts[axis] = std::ceil(size[axis] / i_voxel_size);
        // This must come before the casts to unsigned long, since converting a double that is out
        // of range is undefined. It also stops a quotient that overflowed to infinity because the
        // voxel size is tiny.
        if (counts[axis] > maximumCount) {
            throw std::invalid_argument("[Isosurfacing] Cannot create a grid of more than 2^31 - 1 cells per axis.");
        }
    }
    Grid grid;
    grid.voxels = SizeVoxels(static_cast<unsigned long>(counts[0]), static_cast<unsigned long>(counts[1]),
                             static_cast<unsigned long>(counts[2]));
    Point<double, 3> origin;
    Vector<double, 3> extent;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // The extent is recomputed from the integer count, so it is a whole number of voxels and
        // at least about the requested size. The difference is never split unevenly: half of it
        // moves the origin down, the rest lies beyond the far side.
        extent[axis] = double(grid.voxels[axis]) * i_voxel_size;
        origin[axis] = i_roi.GetOrigin()[axis] - (extent[axis] - size[axis]) * 0.5;
    }
    grid.bounds = Rect<double, 3>(origin, extent);
    return grid;
}

// Locates the cell holding the seed point, then tests cells in shells of growing distance around
// it and returns the first whose corner samples differ in sign. Cells in a nearer shell therefore
// win over those farther out.
optional<Vector<std::size_t, 3>> CalculateIsosurfaceSeedCellIndex(const ImplicitSurface& i_surface, const Grid& i_grid,
                                                                  const Point<double, 3>& i_seed_point)
{
    static const char* const outside = "[Isosurfacing] Seed point must lie in grid to find seed cell index.";
    const Point<double, 3>& origin = i_grid.bounds.GetOrigin();
    const Vector<double, 3>& size = i_grid.bounds.GetExtent();
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!(size[axis] >= 0.0)) {
            throw std::invalid_argument(outside);
        }
    }
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // The comparisons here and in the next loop are negated to refuse NaN coordinates, and
        // both bounds are inclusive, so a point on the box's faces is accepted.
        if (!(i_seed_point[axis] >= origin[axis])) {
            throw std::invalid_argument(outside);
        }
    }
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!(i_seed_point[axis] <= origin[axis] + size[axis])) {
            throw std::invalid_argument(outside);
        }
    }
    CheckCountsAddressable(i_grid.voxels, "[Isosurfacing] Cannot search a grid of more than 2^31 - 1 cells per axis.");
    // Leaving here also protects the count minus one below, which would wrap on an axis without
    // cells.
    if (i_grid.voxels.GetNbVoxels() == 0) {
        return nullopt;
    }

    double step[3];
    std::int32_t start[3];
    for (std::size_t axis = 0; axis < 3; ++axis) {
        step[axis] = detail::Step(i_grid, axis);
        // A seed on the upper face lands one past the end and is pulled back: with 4 cells of step
        // 1 from origin 0, a seed at 4.0 gives cell 4, which becomes 3. The clamp also keeps the
        // cast within 32 bits.
        const double last = double(i_grid.voxels[axis] - 1);
        const double cell = std::floor((i_seed_point[axis] - origin[axis]) / step[axis]);
        // A flat axis gives 0/0; its only cell is the first.
        start[axis] = static_cast<std::int32_t>(std::isnan(cell) ? 0.0 : (cell < last ? cell : last));
    }

    const IFunction3D& function = *i_surface.GetFunction();
    // The radius of 2 bounds the work to a block of 5 x 5 x 5, or 125 cells, however large the
    // grid is.
    for (GridIndexIteratorExpandingBoxShell<detail::GridIndex> cells(detail::GridIndex{start[0], start[1], start[2]},
                                                                     2);
         !cells.IsFinished(); cells.Advance()) {
        const detail::GridIndex cell = cells.GetCurrentIndex();
        // Near the border the shells reach past the grid, where indices can be negative or too
        // large, so those cells are skipped rather than ending the search.
        if (!detail::InGrid(cell, i_grid.voxels)) {
            continue;
        }
        const unsigned char configuration =
            MarchingCubesTable::CalculateConfiguration(detail::Samples(function, i_grid, step, cell));
        // 0 means no corner is >= 0 and 255 means all are, so neither shows a crossing. A surface
        // that enters a cell without changing the sign at a corner is not noticed.
        if (configuration != 0 && configuration != 255) {
            return Vector<std::size_t, 3>(std::size_t(cell.x), std::size_t(cell.y), std::size_t(cell.z));
        }
    }
    return nullopt;
}

// Chains grid creation, seed search and walk, with the mesh filled through a builder. A seed point
// outside the grid makes the search throw; only a search that finds nothing returns early.
FaceVertexMesh SingleShellMarchingCubes(const ImplicitSurface& i_surface, const Point<double, 3>& i_seed_point,
                                        double i_voxel_size, double i_tolerance)
{
    const Grid grid = CreateEquidistantGrid(CalculateBoundingBox(i_surface), i_voxel_size);
    const optional<Vector<std::size_t, 3>> seed = CalculateIsosurfaceSeedCellIndex(i_surface, grid, i_seed_point);
    if (!seed) {
        return FaceVertexMesh();
    }
    CheckGridEntry(grid, *seed);
    const double step[3] = {detail::Step(grid, 0), detail::Step(grid, 1), detail::Step(grid, 2)};
    const IFunction3D& function = *i_surface.GetFunction();
    // The walk and the builder work on these same two objects, so both must stay alive until the
    // walk and the builder are done.
    detail::LatticeValues values(function, grid, step);
    detail::CellFrame frame(step);
    FaceVertexMesh mesh;
    // A sheet has about as many points as cells it crosses; a compact surface, about as many as the box's faces.
    const std::size_t faceCells = std::size_t(std::min<std::uint64_t>(
        std::uint64_t(grid.voxels[0]) * grid.voxels[1] + std::uint64_t(grid.voxels[1]) * grid.voxels[2] +
            std::uint64_t(grid.voxels[0]) * grid.voxels[2],
        std::uint64_t(1) << 22));
    // The estimate for a grid of 100 cells per axis is 30000. The cap of 2^22 = 4194304 takes over
    // at 1183 cells per axis. Widening to 64 bits before multiplying keeps the sum exact, as three
    // products of counts below 2^31 stay under 2^64.
    detail::CellMeshBuilder builder(mesh, values, frame, grid, step, faceCells);
    // The test is exact: only positive infinity selects interpolation, while a huge finite
    // tolerance, or NaN, goes to the root-finding branch.
    if (i_tolerance == std::numeric_limits<double>::infinity()) {
        const auto crossing = [](double i_low, double i_high, const Segment<double, 3>& i_edge) {
            return OperatorMarchingCubes::DefaultCrossing(i_low, i_high, i_edge);
        };
        detail::Walk(
            values, frame, grid, step, *seed,
            [&](const detail::GridIndex& i_cell, const std::array<double, 8>& i_samples,
                unsigned char i_configuration) { builder.Emit<true>(i_cell, i_samples, i_configuration, crossing); });
    } else {
        // Root finding needs field values between the lattice points, so this crossing is given
        // the function itself in addition to the frame.
        const OperatorMarchingCubes::CrossingFunction crossing = detail::RootCrossing(function, frame, i_tolerance);
        detail::Walk(
            values, frame, grid, step, *seed,
            [&](const detail::GridIndex& i_cell, const std::array<double, 8>& i_samples,
                unsigned char i_configuration) { builder.Emit<false>(i_cell, i_samples, i_configuration, crossing); });
    }
    // The builder writes into mesh throughout the walk; it has to be finished after the last cell
    // and before the mesh is returned.
    builder.Finish();
    return mesh;
}

// No search takes place here: the walk begins at exactly the given index. Grid and index come
// straight from the caller, hence the check before anything is sampled.
void SingleShellMarchingCubes(std::shared_ptr<ITriangleContainer> ip_container, const ImplicitSurface& i_surface,
                              const Grid& i_grid, const Vector<std::size_t, 3>& i_seed_index, double i_tolerance)
{
    CheckGridEntry(i_grid, i_seed_index);
    const double step[3] = {detail::Step(i_grid, 0), detail::Step(i_grid, 1), detail::Step(i_grid, 2)};
    const IFunction3D& function = *i_surface.GetFunction();
    detail::LatticeValues values(function, i_grid, step);
    detail::CellFrame frame(step);
    // Naming CrossingFunction in the first arm lets the function pointer and the root-finding
    // crossing share one variable, so the walk below needs no second branch.
    const OperatorMarchingCubes::CrossingFunction crossing =
        i_tolerance == std::numeric_limits<double>::infinity()
            ? OperatorMarchingCubes::CrossingFunction(&OperatorMarchingCubes::DefaultCrossing)
            : detail::RootCrossing(function, frame, i_tolerance);
    // Made at the first cell in the grid, as a cell's container would be, so that a null container is refused only
    // when there is something to emit.
    optional<OperatorMarchingCubes> cellOperator;
    // The callback ignores the cell index. The placement holds the same frame that the walk is
    // given, and that is how cell-local triangles reach their position in the world.
    detail::Walk(values, frame, i_grid, step, i_seed_index,
                 [&](const detail::GridIndex&, const std::array<double, 8>& i_samples, unsigned char) {
                     if (!cellOperator) {
                         // Created once and reused for the later cells, which differ only in their
                         // samples and in the state of the frame.
                         cellOperator.emplace(std::make_shared<detail::CellPlacement>(ip_container, frame));
                     }
                     cellOperator->Operate(i_samples, crossing);
                 });
}

// Sampling and subdivision both use the transformed function, so they must see the same unit-cube
// coordinates; the inverse matrix undoes the mapping when the vertices are produced.
FaceVertexMesh DualContouring(const ImplicitSurface& i_surface, const Rect<double, 3>& i_region,
                              std::size_t i_minimum_level, std::size_t i_maximum_level, double i_tolerance)
{
    const Matrix<double> toUnitCube = CalculateTransformToUnitCube(i_region);
    // The caller's surface is const, so the transform is applied to a copy.
    ImplicitSurface inUnitCube(i_surface);
    inUnitCube.Transform(toUnitCube);
    const octree::SubdivisionCriterionTrilinearInterpolationError<Functions3D::SampledStepper> criterion(
        inUnitCube.GetFunction(), i_minimum_level, i_maximum_level, i_tolerance);
    const Functions3D::SampledTree tree = Functions3D::SampleFunctionToOctree(inUnitCube.GetFunction(), criterion);
    return DualContouring(tree, toUnitCube.GetInverse());
}

FaceVertexMesh DualContouring(const ImplicitSurface& i_surface, std::size_t i_minimum_level,
                              std::size_t i_maximum_level, double i_tolerance)
{
    return DualContouring(i_surface, CalculateBoundingBox(i_surface), i_minimum_level, i_maximum_level, i_tolerance);
}

template <>
FaceVertexMesh DualContouring(const octree::Tree<std::array<double, 8>>& i_octree, const Matrix<double>& i_transform)
{
    VisitorDualContouring<Functions3D::SampledConstStepper> visitor(i_transform);
    octree::internal::TraverseNode_(Functions3D::SampledConstStepper(i_octree.GetRoot()), visitor);
    // The visitor is local and about to be destroyed, so its mesh can be moved out instead of
    // copied.
    return std::move(visitor.GetMesh());
}

// Runs the same traversal as the sampled tree and differs in the stepper type, which also selects
// the matching visitor.
template <> FaceVertexMesh DualContouring(const QEFOctreeElementLayer& i_octree, const Matrix<double>& i_transform)
{
    VisitorDualContouring<QEFConstOELStepper> visitor(i_transform);
    octree::internal::TraverseNode_(i_octree.GetRootConstStepper(), visitor);
    return std::move(visitor.GetMesh());
}

// The surface is taken by value because it is transformed in place. Tolerance, region and feature
// size are checked in that order, before the octree is built.
FaceVertexMesh SharpFeatureDualContouring(ImplicitSurface i_surface, const Rect<double, 3>& i_region,
                                          const Point<double, 3>& i_seed_point, double i_feature_size,
                                          double i_vertex_tolerance)
{
    if (!(i_vertex_tolerance >= 0.0)) {
        throw std::invalid_argument("The vertex tolerance should be >= 0.");
    }
    const Matrix<double> toUnitCube = CalculateTransformToUnitCube(i_region);
    i_surface.Transform(toUnitCube);
    const Matrix<double> toWorld = toUnitCube.GetInverse();
    // The image of the unit x vector gives the cube's edge length in world units. Reading
    // component 0 alone relies on the mapping scaling without rotating.
    const double scale = (toWorld * Vector<double, 3>(1.0, 0.0, 0.0))[0];
    // NaN passes both comparisons and is caught by the depth test further down.
    if (i_feature_size < 0.0 || i_feature_size > scale) {
        std::ostringstream bound;
        // The classic locale keeps the number in the message free of local decimal commas and
        // digit grouping.
        bound.imbue(std::locale::classic());
        bound << scale;
        throw std::invalid_argument("The feature size should be in the range [0, " + bound.str() + "].");
    }
    // This is the base-2 logarithm rounded up, the number of halvings needed to reach the feature
    // size. A cube edge of 10 and a feature size of 3 give ceil(1.74) = 2 levels and cells of 2.5;
    // a feature size equal to the edge gives depth 0, a single cell.
    const double depth = std::ceil(std::log(scale / i_feature_size) / 0.6931471805599453);
    // A feature size of 0 or NaN, or one far below the cube, gives no depth the cell addresses can hold.
    if (!(depth <= 30.0)) {
        throw std::invalid_argument("The feature size should give an octree depth of at most 30.");
    }
    // The octree lives in the unit cube, so the seed point has to go through the same matrix as
    // the surface. The depth is a whole number from 0 to 30 here, which makes the cast exact.
    const QEFOctreeElementLayer layer = CreateQEFOctree(
        i_surface, toUnitCube * i_seed_point, static_cast<std::size_t>(std::uint64_t(depth)), i_vertex_tolerance);
    return DualContouring(layer, toWorld);
}

FaceVertexMesh SharpFeatureDualContouring(ImplicitSurface i_surface, const Point<double, 3>& i_seed_point,
                                          double i_feature_size, double i_vertex_tolerance)
{
    // Repeated from the overload called below so that a bad tolerance is reported before the
    // bounding box is computed.
    if (!(i_vertex_tolerance >= 0.0)) {
        throw std::invalid_argument("The vertex tolerance should be >= 0.");
    }
    // Kept in its own variable because the surface is moved in the next statement. Arguments are
    // evaluated in no fixed order, so an inline call could read a surface already moved from.
    const Rect<double, 3> region = CalculateBoundingBox(i_surface);
    return SharpFeatureDualContouring(std::move(i_surface), region, i_seed_point, i_feature_size, i_vertex_tolerance);
}

} // namespace Isosurfacing
} // namespace vek
