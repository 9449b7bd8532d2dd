/*
 * Tests marching cubes that starts at a seed cell and follows a single sheet of the surface from
 * cell to cell. There are two entries: one takes a world point and a voxel size and returns a
 * mesh, the other takes a ready grid and a seed cell index and feeds a triangle container. A plain
 * reference walk written here is compared with both, down to the order of points and triangles.
 * Other tests use shapes whose counts, volume or distance are known, or record container calls to
 * compare runs. An infinite tolerance asks for linear crossings, a finite one for root finding.
 */
#include "vek/isosurfacing/BoundingBoxCalculations.h"
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/Isosurfacing.h"
#include "vek/isosurfacing/TriangleContainerMesh.h"

#include "RecordingContainer.h"
#include "TestFields.h"

#include "Utilities/MeshBadEdgesDetector.h"
#include "testsupport/TestMeshes.h"
#include "vek/functions3d/FunctionPolylineCurveLength.h"
#include "vek/functions3d/FunctionSphere.h"
#include "vek/gridindex/GridIndexWalkerIsosurfaceShell.h"
#include "vek/isosurfacing/MarchingCubesTable.h"
#include "vek/isosurfacing/OperatorMarchingCubes.h"
#include "vek/isosurfacing/TriangleContainerTransform.h"
#include "vek/math3d/Matrix.h"

#include "testsupport/MessageOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

using namespace vek;
using IsosurfacingTests::CountingField;
using IsosurfacingTests::RecordingContainer;
using TestSupport::MessageOf;

namespace {

// Passed as the tolerance, this keeps the linear crossings, which is what lets results be compared
// exactly with the reference walk.
const double singleShellMarchingCubesInfinity = std::numeric_limits<double>::infinity();
const double pi = 3.14159265358979323846;

ImplicitSurface SingleShellMarchingCubesSphere(double i_radius, const Vector<double, 3>& i_centre = {0.0, 0.0, 0.0})
{
    return ImplicitSurface(std::make_shared<FunctionSphere>(CenteredSphere<double>(i_radius), i_centre));
}

// The field is negative below i_x, so the inside is on the low side and the outside towards +x.
// The lambda holds its own copy of i_x and can outlive this call.
ImplicitSurface PlaneAt(double i_x)
{
    return ImplicitSurface(std::make_shared<CountingField>([i_x](const Point<double, 3>& p) { return p[0] - i_x; }));
}

// Cubic cells of edge 1 / i_cells: with 4 cells, index 1 covers 0.25 to 0.5 and so holds the plane
// at 0.3. Zero is allowed here and makes the grid that the refusal test needs.
Isosurfacing::Grid UnitGrid(unsigned long i_cells)
{
    Isosurfacing::Grid grid;
    grid.bounds = Rect<double, 3>(Point<double, 3>(0, 0, 0), Vector<double, 3>(1, 1, 1));
    grid.voxels = SizeVoxels(i_cells, i_cells, i_cells);
    return grid;
}

// Closed and consistently oriented: no bad edges and Euler characteristic 2.
void ExpectClosedSphereLike(const FaceVertexMesh& i_mesh)
{
    // A failed ASSERT leaves only this helper; the calling test carries on with its next
    // statement.
    ASSERT_GT(i_mesh.GetNumTriangles(), 0u);
    Utilities::MeshBadEdgesDetector detector;
    EXPECT_FALSE(detector.hasBadEdges(i_mesh));
    const long long v = static_cast<long long>(i_mesh.GetNumPoints());
    const long long f = static_cast<long long>(i_mesh.GetNumTriangles());
    // In a closed mesh each edge is shared by two triangles, so there are 3f / 2 edges and f must
    // be even, or the division below would round. A tetrahedron gives 4 - 6 + 4 = 2. Two separate
    // spheres would give 4, so the check also catches a second sheet.
    EXPECT_EQ(0, f % 2);
    EXPECT_EQ(2, v - f * 3 / 2 + f);
}

// Signed coordinates, because the walk can step to index -1 next to a border cell, and an unsigned
// index would wrap round there.
struct SingleShellMarchingCubesCell
{
    long long x;
    long long y;
    long long z;

    bool operator==(const SingleShellMarchingCubesCell& i_other) const
    {
        return x == i_other.x && y == i_other.y && z == i_other.z;
    }
};

// The shifts keep swapped coordinates apart: where std::hash returns the integer itself, (1, 0,
// 0), (0, 1, 0) and (0, 0, 1) give 1, 2 and 4. Equal hashes do no harm to the result, since
// equality decides.
struct CellHash
{
    std::size_t operator()(const SingleShellMarchingCubesCell& i_cell) const
    {
        return std::hash<long long>()(i_cell.x) ^ (std::hash<long long>()(i_cell.y) << 1) ^
               (std::hash<long long>()(i_cell.z) << 2);
    }
};

// Single-shell marching cubes with linear crossings in its plainest form: the shell walker over a hash set, cells
// outside the grid advanced as empty, and each cell's fragments placed by the cell's own matrix into a merging mesh
// container.
FaceVertexMesh PlainSingleShell(const ImplicitSurface& i_surface, const Isosurfacing::Grid& i_grid,
                                const Vector<std::size_t, 3>& i_seed)
{
    auto mesh = std::make_shared<FaceVertexMesh>();
    auto container = std::make_shared<TriangleContainerMesh<FaceVertexMesh>>(mesh);
    const Point<double, 3>& origin = i_grid.bounds.GetOrigin();
    // Cell edge for each axis on its own, as the grid may have cells that are not cubes, such as
    // the column grid with 0.5 by 0.5 by 6.2 / 13.
    double step[3];
    for (std::size_t axis = 0; axis < 3; ++axis) {
        step[axis] = i_grid.bounds.GetExtent()[axis] / double(i_grid.voxels[axis]);
    }
    // Each position comes straight from its index rather than by adding up steps, so a lattice
    // point gets the same value from whichever cell asks for it. The callers compare points
    // exactly, so even another order of this arithmetic could show as a difference.
    const auto lattice = [&](long long i_x, long long i_y, long long i_z) {
        return Point<double, 3>(double(i_x) * step[0] + origin[0], double(i_y) * step[1] + origin[1],
                                double(i_z) * step[2] + origin[2]);
    };
    GridIndexWalkerIsosurfaceShell<SingleShellMarchingCubesCell, CellHash> walker(
        SingleShellMarchingCubesCell{(long long)i_seed[0], (long long)i_seed[1], (long long)i_seed[2]});
    // Each pass reads the current cell and then advances exactly once, on both paths. A pass
    // without Advance would meet the same cell again.
    while (!walker.IsFinished()) {
        const SingleShellMarchingCubesCell cell = walker.GetCurrentIndex();
        // The signs are checked along with the upper bounds, which are cast to a signed type so
        // that a negative index is not converted to a huge unsigned one.
        if (cell.x < 0 || cell.y < 0 || cell.z < 0 || cell.x >= (long long)i_grid.voxels[0] ||
            cell.y >= (long long)i_grid.voxels[1] || cell.z >= (long long)i_grid.voxels[2]) {
            // Configuration 0 means that no edge is crossed, so the walk does not spread further
            // from a cell outside the grid.
            walker.Advance(0);
            continue;
        }
        std::array<double, 8> samples;
        for (int corner = 0; corner < 8; ++corner) {
            // The corner's bits 0, 1 and 2 step along x, y and z. Corner 5 is binary 101 and
            // samples the lattice at (x + 1, y, z + 1). The table and the operator both rely on
            // this order.
            samples[corner] = i_surface.GetFunction()->Evaluate(
                lattice(cell.x + (corner & 1), cell.y + ((corner >> 1) & 1), cell.z + ((corner >> 2) & 1)));
        }
        // Maps the unit cell onto this cell: the origin goes to the cell's lowest corner and each
        // unit axis is stretched to the step of its axis.
        const Matrix<double> placement(lattice(cell.x, cell.y, cell.z), Vector<double, 3>(step[0], 0, 0),
                                       Vector<double, 3>(0, step[1], 0), Vector<double, 3>(0, 0, step[2]));
        OperatorMarchingCubes(std::make_shared<TriangleContainerTransform>(placement, container))
            .Operate(samples, &OperatorMarchingCubes::DefaultCrossing);
        // The configuration comes from the same eight samples as the triangles, so the walk goes
        // on exactly where the fragments reach a neighbour.
        walker.Advance(MarchingCubesTable::CalculateConfiguration(samples));
    }
    // Moves the content out of the shared mesh. The container still points to the emptied mesh,
    // but nothing uses it after this.
    return std::move(*mesh);
}

} // namespace

TEST(SingleShellMarchingCubes, PointEntryBuildsThePlainestWalksMesh)
{
    // Boxes that are no whole number of cells, lattice planes that the cells on either side place differently
    // (voxel 0.37), and a sphere that touches the grid's faces.
    const std::vector<Point<double, 3>> canal{{0, 0, 0}, {10, 0, 0}, {17, 6, 1.3}, {20, 14, 2.1}};
    ImplicitSurface zone(
        std::make_shared<FunctionPolylineCurveLength>(PolylineCurveLength<double>(canal, CurveClosed::Open)));
    // Moves the zero surface from the curve itself out to a distance of 1.7.
    zone.Offset(1.7);
    // The first leg runs along +x, so the unit vector away from it is (-1, 0, 0) and the seed is
    // (-1.7, 0, 0), on the surface beyond the curve's start.
    const Point<double, 3> canalSeed = canal[0] + GetNormalized(canal[0] - canal[1]) * 1.7;
    struct Case
    {
        ImplicitSurface surface;
        Point<double, 3> seed;
        double voxel;
    };
    // The seeds lie on their surfaces. The shifted sphere, for example, has its centre at x = 0.1
    // and radius 2.9, which puts its +x pole at 3.0.
    const Case cases[] = {
        {zone, canalSeed, 0.5},
        {zone, canalSeed, 0.37},
        {SingleShellMarchingCubesSphere(2.9, Vector<double, 3>(0.1, -0.2, 0.3)), Point<double, 3>(3.0, -0.2, 0.3),
         0.37},
        {SingleShellMarchingCubesSphere(3.0), Point<double, 3>(3.0, 0, 0), 0.5},
    };
    for (const Case& c : cases) {
        const FaceVertexMesh built =
            Isosurfacing::SingleShellMarchingCubes(c.surface, c.seed, c.voxel, singleShellMarchingCubesInfinity);
        // Rebuilds the grid from the surface's bounding box and the voxel size, and turns the
        // world seed into a cell index. The reference needs the same lattice and start cell as the
        // point entry, or nothing below would match.
        const Isosurfacing::Grid grid = Isosurfacing::CreateEquidistantGrid(CalculateBoundingBox(c.surface), c.voxel);
        const auto seed = Isosurfacing::CalculateIsosurfaceSeedCellIndex(c.surface, grid, c.seed);
        ASSERT_TRUE(seed.has_value());
        const FaceVertexMesh plain = PlainSingleShell(c.surface, grid, *seed);
        // Keeps the comparison from passing on two empty or nearly empty meshes.
        ASSERT_GT(plain.GetNumTriangles(), 20u) << "voxel " << c.voxel;
        // Exact and in order: equal lists mean that both walks visited the crossed cells in the
        // same sequence and rounded alike.
        EXPECT_EQ(plain.GetPoints(), built.GetPoints()) << "voxel " << c.voxel;
        // Stops the test on a mismatch, because the loop reads both meshes with one index.
        ASSERT_EQ(plain.GetNumTriangles(), built.GetNumTriangles()) << "voxel " << c.voxel;
        for (std::size_t t = 0; t < built.GetNumTriangles(); ++t) {
            EXPECT_EQ(plain.GetTriangle(t), built.GetTriangle(t)) << "voxel " << c.voxel << ", triangle " << t;
        }
    }
}

TEST(SingleShellMarchingCubes, GridEntryWalksAsThePlainestWalkUpToTheGridsFaces)
{
    // Sheets cut off by the grid's faces and grids a single cell thick, seeded in corner and border cells.
    struct Case
    {
        ImplicitSurface surface;
        Isosurfacing::Grid grid;
        Vector<std::size_t, 3> seed;
    };
    Isosurfacing::Grid thin;
    thin.bounds = Rect<double, 3>(Point<double, 3>(-3, -3, -0.2), Vector<double, 3>(6, 6, 0.5));
    thin.voxels = SizeVoxels(12, 12, 1);
    Isosurfacing::Grid column;
    column.bounds = Rect<double, 3>(Point<double, 3>(-0.3, -0.2, -3.1), Vector<double, 3>(0.5, 0.5, 6.2));
    column.voxels = SizeVoxels(1, 1, 13);
    // Each seed cell is crossed by its surface. In the column, cell 1 spans z from about -2.62 to
    // -2.15 and holds the sphere's lower pole region at -2.6. The upper cap lies in the same
    // column, but the walk cannot reach it through the uncrossed cells between.
    const Case cases[] = {
        {PlaneAt(0.3), UnitGrid(4), Vector<std::size_t, 3>(1, 3, 3)},
        {SingleShellMarchingCubesSphere(0.8, Vector<double, 3>(1, 1, 1)), UnitGrid(5), Vector<std::size_t, 3>(4, 4, 1)},
        {SingleShellMarchingCubesSphere(2.6), thin, Vector<std::size_t, 3>(11, 6, 0)},
        {SingleShellMarchingCubesSphere(2.6), column, Vector<std::size_t, 3>(0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed[0] << " " << c.seed[1] << " " << c.seed[2]);
        auto walked = std::make_shared<FaceVertexMesh>();
        Isosurfacing::SingleShellMarchingCubes(std::make_shared<TriangleContainerMesh<FaceVertexMesh>>(walked),
                                               c.surface, c.grid, c.seed, singleShellMarchingCubesInfinity);
        const FaceVertexMesh plain = PlainSingleShell(c.surface, c.grid, c.seed);
        // An empty reference would agree with an empty result and prove nothing.
        ASSERT_GT(plain.GetNumTriangles(), 0u);
        EXPECT_EQ(plain.GetPoints(), walked->GetPoints());
        ASSERT_EQ(plain.GetNumTriangles(), walked->GetNumTriangles());
        for (std::size_t t = 0; t < plain.GetNumTriangles(); ++t) {
            EXPECT_EQ(plain.GetTriangle(t), walked->GetTriangle(t)) << "triangle " << t;
        }
    }
}

TEST(SingleShellMarchingCubes, PlaneGivesAnOpenSheetFacingTheOutside)
{
    auto mesh = std::make_shared<FaceVertexMesh>();
    Isosurfacing::SingleShellMarchingCubes(std::make_shared<TriangleContainerMesh<FaceVertexMesh>>(mesh), PlaneAt(0.3),
                                           UnitGrid(4), Vector<std::size_t, 3>(1, 2, 3),
                                           singleShellMarchingCubesInfinity);
    // The plane crosses one layer of 4 x 4 cells, with two triangles in each, which makes 32. Its
    // vertices sit on the 5 x 5 lattice edges along x, which makes 25, and the count holds only if
    // neighbouring cells share their vertices.
    EXPECT_EQ(25u, mesh->GetNumPoints());
    EXPECT_EQ(32u, mesh->GetNumTriangles());
    for (const auto& point : mesh->GetPoints()) {
        EXPECT_FLOAT_EQ(0.3f, point[0]);
    }
    for (std::size_t t = 0; t < mesh->GetNumTriangles(); ++t) {
        const auto& triangle = mesh->GetTriangle(t);
        const Point<float, 3>& a = mesh->GetPoint(triangle.GetVertexIndex(0));
        const Point<float, 3>& b = mesh->GetPoint(triangle.GetVertexIndex(1));
        const Point<float, 3>& c = mesh->GetPoint(triangle.GetVertexIndex(2));
        // The cross product follows the winding of the triangle. A positive x part means it faces
        // +x, where the field is positive, that is, outside.
        EXPECT_GT(Cross(b - a, c - a)[0], 0.0f);
    }
}

TEST(SingleShellMarchingCubes, SphereIsClosedWithTheBallsVolume)
{
    // The box of 5.8 is no whole number of 0.5 cells: the grid overhangs the sphere on every side.
    const FaceVertexMesh mesh = Isosurfacing::SingleShellMarchingCubes(
        SingleShellMarchingCubesSphere(2.9), Point<double, 3>(2.9, 0, 0), 0.5, singleShellMarchingCubesInfinity);
    ExpectClosedSphereLike(mesh);
    // About 102.2. The bounds allow 5 percent below, since straight triangles between points of a
    // sphere cut volume off, and only 1 percent above.
    const double ball = 4.0 / 3.0 * pi * 2.9 * 2.9 * 2.9;
    const double volume = TestSupport::enclosedVolume(mesh);
    EXPECT_GT(volume, 0.95 * ball);
    EXPECT_LT(volume, 1.01 * ball);
}

TEST(SingleShellMarchingCubes, RootFindingMovesOnlyTheVertices)
{
    const ImplicitSurface sphere = SingleShellMarchingCubesSphere(2.9);
    const Isosurfacing::Grid grid = Isosurfacing::CreateEquidistantGrid(
        Rect<double, 3>(Point<double, 3>(-2.9, -2.9, -2.9), Vector<double, 3>(5.8, 5.8, 5.8)), 0.5);
    const auto seed = Isosurfacing::CalculateIsosurfaceSeedCellIndex(sphere, grid, Point<double, 3>(2.9, 0, 0));
    ASSERT_TRUE(seed.has_value());
    // The recorder keeps each cell's fragments apart, before a mesh container could merge them, so
    // the two runs can be paired by call and by point.
    auto linear = std::make_shared<RecordingContainer>();
    auto rooted = std::make_shared<RecordingContainer>();
    Isosurfacing::SingleShellMarchingCubes(linear, sphere, grid, *seed, singleShellMarchingCubesInfinity);
    Isosurfacing::SingleShellMarchingCubes(rooted, sphere, grid, *seed, 1e-6);
    // Both runs see the same samples, so they must visit the same cells and cut them into the same
    // triangles. The tolerance may change only where on its edge a vertex lies.
    ASSERT_EQ(linear->calls.size(), rooted->calls.size());
    ASSERT_GT(rooted->calls.size(), 100u);
    double worstLinear = 0.0;
    for (std::size_t i = 0; i < rooted->calls.size(); ++i) {
        EXPECT_EQ(linear->calls[i].triangles, rooted->calls[i].triangles);
        ASSERT_EQ(linear->calls[i].points.size(), rooted->calls[i].points.size());
        for (std::size_t p = 0; p < rooted->calls[i].points.size(); ++p) {
            // The field is a distance to the sphere, so its absolute value is the error of the
            // vertex. The extra 1e-12 leaves room for rounding when the point is placed and
            // evaluated again.
            EXPECT_LE(std::abs(sphere.GetFunction()->Evaluate(rooted->calls[i].points[p])), 1e-6 + 1e-12);
            worstLinear = std::max(worstLinear, std::abs(sphere.GetFunction()->Evaluate(linear->calls[i].points[p])));
        }
    }
    EXPECT_GT(worstLinear, 1e-4); // the two runs did place vertices differently
}

TEST(SingleShellMarchingCubes, EveryLatticePointIsEvaluatedOnceOnSmallAndHugeGrids)
{
    // The same 0.5 lattice around a sphere of radius 1.2: 8 x 8 x 8 cells, and 8 x 8 x 2^24 cells whose tables
    // cannot be laid out flat. Both walks see the same cells and must agree call for call.
    struct Run
    {
        explicit Run(unsigned long i_zCells) : zCells(i_zCells) {}

        unsigned long zCells;
        // Holds each distinct position once while the counter below counts every call, so the two
        // agree only if no lattice point was evaluated twice.
        std::set<std::array<double, 3>> evaluated;
        int evaluations = 0;
        std::shared_ptr<RecordingContainer> sink = std::make_shared<RecordingContainer>();
    };
    // The second grid has 8 * 8 * 2^24 = 2^30 cells, of which the walk needs only the few near the
    // sphere.
    Run runs[] = {Run(8), Run(1ul << 24)};
    for (Run& run : runs) {
        // The lambda keeps a reference to its run, so the loop has to go over the array by
        // reference. With copies, the counts would be lost at the end of each pass.
        const ImplicitSurface sphere(std::make_shared<CountingField>([&run](const Point<double, 3>& p) {
            ++run.evaluations;
            run.evaluated.insert({p[0], p[1], p[2]});
            return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - 1.2;
        }));
        Isosurfacing::Grid grid;
        // The z extent grows with the number of cells, which keeps the step at 0.5 and the origin
        // at -2 in both runs. These coordinates are multiples of 0.5 and exact in binary, so the
        // two sets can be compared directly.
        grid.bounds = Rect<double, 3>(Point<double, 3>(-2, -2, -2), Vector<double, 3>(4, 4, 0.5 * double(run.zCells)));
        grid.voxels = SizeVoxels(8, 8, run.zCells);
        // Cell (6, 4, 4) spans x from 1.0 to 1.5 and starts at y = z = 0, so it holds the sphere's
        // point (1.2, 0, 0).
        Isosurfacing::SingleShellMarchingCubes(run.sink, sphere, grid, Vector<std::size_t, 3>(6, 4, 4),
                                               singleShellMarchingCubesInfinity);
        EXPECT_EQ(std::size_t(run.evaluations), run.evaluated.size()) << run.zCells << " cells along z";
    }
    // Makes sure that the walk really went round the sphere and that the equalities below do not
    // compare empty runs.
    EXPECT_GT(runs[0].evaluations, 50);
    EXPECT_EQ(runs[0].evaluated, runs[1].evaluated);
    ASSERT_EQ(runs[0].sink->calls.size(), runs[1].sink->calls.size());
    for (std::size_t i = 0; i < runs[0].sink->calls.size(); ++i) {
        EXPECT_EQ(runs[0].sink->calls[i].points, runs[1].sink->calls[i].points);
        EXPECT_EQ(runs[0].sink->calls[i].triangles, runs[1].sink->calls[i].triangles);
    }
}

TEST(SingleShellMarchingCubes, OnlyTheSheetThroughTheSeedComesOut)
{
    ImplicitSurface two = SingleShellMarchingCubesSphere(1.0);
    two.BooleanUnion(SingleShellMarchingCubesSphere(1.0, Vector<double, 3>(5, 0, 0)));
    // The seed need not lie on the surface: (5.9, 0.1, 0) is about 0.906 from the second centre,
    // so it sits roughly 0.094 inside, which is less than a voxel.
    const FaceVertexMesh mesh = Isosurfacing::SingleShellMarchingCubes(two, Point<double, 3>(5.9, 0.1, 0), 0.25,
                                                                       singleShellMarchingCubesInfinity);
    ExpectClosedSphereLike(mesh);
    for (const auto& point : mesh.GetPoints()) {
        // The seeded sphere starts at x = 4 and the other one ends at x = 1, so 3.5 separates
        // them.
        EXPECT_GT(point[0], 3.5f);
    }

    // Surface three cells from the seed's cell: an empty mesh, no error.
    const FaceVertexMesh none = Isosurfacing::SingleShellMarchingCubes(
        SingleShellMarchingCubesSphere(3.0), Point<double, 3>(0, 0, 0), 0.5, singleShellMarchingCubesInfinity);
    EXPECT_EQ(0u, none.GetNumPoints());
}

TEST(SingleShellMarchingCubes, SeedCellsThatGiveNothing)
{
    auto sink = std::make_shared<RecordingContainer>();
    const ImplicitSurface plane = PlaneAt(0.3);
    // Cell 3 covers x from 0.75 to 1, which the plane at 0.3 does not cross.
    Isosurfacing::SingleShellMarchingCubes(sink, plane, UnitGrid(4), Vector<std::size_t, 3>(3, 0, 0),
                                           singleShellMarchingCubesInfinity);
    // Index 4 is one past the last of four cells. It is accepted and gives nothing, whereas index
    // 5 is refused in GridEntryRefusesBadInput.
    Isosurfacing::SingleShellMarchingCubes(sink, plane, UnitGrid(4), Vector<std::size_t, 3>(4, 0, 0),
                                           singleShellMarchingCubesInfinity);
    EXPECT_TRUE(sink->calls.empty());
}

TEST(SingleShellMarchingCubes, GridEntryRefusesBadInput)
{
    auto sink = std::make_shared<RecordingContainer>();
    const ImplicitSurface plane = PlaneAt(0.3);
    Isosurfacing::Grid negative = UnitGrid(4);
    // A single negative side is enough to make the bounds empty, even with positive sides on the
    // other axes.
    negative.bounds = Rect<double, 3>(Point<double, 3>(0, 0, 0), Vector<double, 3>(1, -1, 1));
    const Vector<std::size_t, 3> origin(0, 0, 0);
    EXPECT_EQ("[Isosurfacing] SSMC: i_grid_bounds cannot be empty.", MessageOf<std::invalid_argument>([&] {
                  Isosurfacing::SingleShellMarchingCubes(sink, plane, negative, origin,
                                                         singleShellMarchingCubesInfinity);
              }));
    EXPECT_EQ("[Isosurfacing] SSMC: grid must have at least 1 voxel.", MessageOf<std::invalid_argument>([&] {
                  Isosurfacing::SingleShellMarchingCubes(sink, plane, UnitGrid(0), origin,
                                                         singleShellMarchingCubesInfinity);
              }));
    EXPECT_EQ("[Isosurfacing] SSMC: seed index must lie within grid.", MessageOf<std::invalid_argument>([&] {
                  Isosurfacing::SingleShellMarchingCubes(sink, plane, UnitGrid(4), Vector<std::size_t, 3>(1, 5, 1),
                                                         singleShellMarchingCubesInfinity);
              }));
    EXPECT_EQ("ip_container cannot be null", MessageOf<std::invalid_argument>([&] {
                  Isosurfacing::SingleShellMarchingCubes(nullptr, plane, UnitGrid(4), origin,
                                                         singleShellMarchingCubesInfinity);
              }));
    // The seed is cell 1 here, which the plane crosses. The tolerance is refused by the root
    // finder, so the walk has to reach a crossing before this message can appear.
    EXPECT_EQ("[RootFinding] Cannot find a root with tolerance <= 0.0.", MessageOf<std::invalid_argument>([&] {
                  Isosurfacing::SingleShellMarchingCubes(sink, plane, UnitGrid(4), Vector<std::size_t, 3>(1, 0, 0),
                                                         0.0);
              }));
    // None of the refused calls passed on any triangles, including the last one, which fails only
    // once it looks for a crossing.
    EXPECT_TRUE(sink->calls.empty());
}

TEST(SingleShellMarchingCubes, JumpAcrossZeroFallsBackToTheLinearCrossing)
{
    // The field changes sign at 0.3 without ever being zero, so no point can meet the tolerance.
    const ImplicitSurface jump(
        std::make_shared<CountingField>([](const Point<double, 3>& p) { return p[0] < 0.3 ? -1.0 : 1.0; }));
    auto mesh = std::make_shared<FaceVertexMesh>();
    Isosurfacing::SingleShellMarchingCubes(std::make_shared<TriangleContainerMesh<FaceVertexMesh>>(mesh), jump,
                                           UnitGrid(4), Vector<std::size_t, 3>(1, 0, 0), 1e-6);
    // The signs at the lattice points are those of the plane at 0.3, so the counts are the same 25
    // and 32.
    EXPECT_EQ(25u, mesh->GetNumPoints());
    EXPECT_EQ(32u, mesh->GetNumTriangles());
    for (const auto& point : mesh->GetPoints()) {
        // The samples are -1 at x = 0.25 and 1 at x = 0.5, whose linear crossing is the middle,
        // 0.375. The bounds ask only that the vertex stays on its edge.
        EXPECT_GE(point[0], 0.25f);
        EXPECT_LE(point[0], 0.5f);
    }
}

TEST(SingleShellMarchingCubes, SafetyZoneAroundABentCanalIsClosed)
{
    const std::vector<Point<double, 3>> canal{{0, 0, 0}, {10, 0, 0}, {17, 6, 1.3}, {20, 14, 2.1}};
    const double r = 1.7;
    ImplicitSurface zone(
        std::make_shared<FunctionPolylineCurveLength>(PolylineCurveLength<double>(canal, CurveClosed::Open)));
    zone.Offset(r);
    const Vector<double, 3> away = GetNormalized(canal[0] - canal[1]);
    // The end of the zone on the near side, (-1.7, 0, 0), which lies on the offset surface.
    const Point<double, 3> seed = canal[0] + away * r;
    const FaceVertexMesh mesh =
        Isosurfacing::SingleShellMarchingCubes(zone, seed, 0.5, singleShellMarchingCubesInfinity);
    ExpectClosedSphereLike(mesh);
    EXPECT_GT(TestSupport::enclosedVolume(mesh), 0.0);
    // The same curve without the offset, so that it gives the plain distance to the canal.
    // Subtracting r then leaves how far a vertex is from the ideal sheet.
    const FunctionPolylineCurveLength distance(PolylineCurveLength<double>(canal, CurveClosed::Open));
    // Linear crossings cut the corners of a curved sheet, by a small fraction of a cell.
    double worst = 0.0;
    for (const auto& point : mesh.GetPoints()) {
        worst = std::max(worst, std::abs(distance.Evaluate(Point<double, 3>(point)) - r));
    }
    // The limit is 0.15 of the 0.5 voxel, that is 0.075.
    EXPECT_LT(worst, 0.15 * 0.5);
}

TEST(SingleShellMarchingCubes, SphereTouchingTheGridFacesStaysClosed)
{
    // The box of 6 is twelve whole cells: the sphere touches the grid's faces only at lattice points, whose zero
    // samples count as outside, so the sheet reaches the faces in single vertices and closes there.
    const FaceVertexMesh mesh = Isosurfacing::SingleShellMarchingCubes(
        SingleShellMarchingCubesSphere(3.0), Point<double, 3>(3.0, 0, 0), 0.5, singleShellMarchingCubesInfinity);
    ExpectClosedSphereLike(mesh);
    // Starting from zero is enough, as the sphere is centred on the origin and reaches positive x.
    float largestX = 0.0f;
    for (const auto& point : mesh.GetPoints()) {
        largestX = std::max(largestX, point[0]);
    }
    // Exact equality holds because the pole is itself a lattice point with a zero sample, so the
    // crossing falls on that point and 3.0 has no rounding in float.
    EXPECT_EQ(3.0f, largestX);
}

TEST(SingleShellMarchingCubes, PointEntryBuildsWhatTheGridEntryGivesAMeshContainer)
{
    // The point entry builds its mesh without going through a container; it must be the container's mesh.
    const std::vector<Point<double, 3>> canal{{0, 0, 0}, {10, 0, 0}, {17, 6, 1.3}, {20, 14, 2.1}};
    ImplicitSurface zone(
        std::make_shared<FunctionPolylineCurveLength>(PolylineCurveLength<double>(canal, CurveClosed::Open)));
    zone.Offset(1.7);
    struct Case
    {
        // Only a pointer, so the surfaces named here must outlive the table; they are locals of
        // the test declared before it.
        const ImplicitSurface* surface;
        Point<double, 3> seed;
        double voxel;
        double tolerance;
    };
    const ImplicitSurface sphere = SingleShellMarchingCubesSphere(2.9, Vector<double, 3>(0.1, -0.2, 0.3));
    const ImplicitSurface touching = SingleShellMarchingCubesSphere(3.0);
    const Point<double, 3> canalSeed = canal[0] + GetNormalized(canal[0] - canal[1]) * 1.7;
    // Covers both ways of placing vertices. The touching sphere appears with each, because its
    // zero samples put crossings right on lattice points, where several edges give the same
    // position.
    const Case cases[] = {
        {&zone, canalSeed, 0.5, singleShellMarchingCubesInfinity},
        {&zone, canalSeed, 0.37, 1e-6},
        {&sphere, Point<double, 3>(3.0, -0.2, 0.3), 0.37, singleShellMarchingCubesInfinity},
        {&touching, Point<double, 3>(3.0, 0, 0), 0.5, singleShellMarchingCubesInfinity},
        {&touching, Point<double, 3>(3.0, 0, 0), 0.5, 1e-6},
    };
    for (const Case& c : cases) {
        const FaceVertexMesh built = Isosurfacing::SingleShellMarchingCubes(*c.surface, c.seed, c.voxel, c.tolerance);
        // Repeats the steps from world point to grid and seed cell by hand, so that both entries
        // start from the same cell of the same lattice.
        const Isosurfacing::Grid grid = Isosurfacing::CreateEquidistantGrid(CalculateBoundingBox(*c.surface), c.voxel);
        const auto seed = Isosurfacing::CalculateIsosurfaceSeedCellIndex(*c.surface, grid, c.seed);
        ASSERT_TRUE(seed.has_value());
        auto contained = std::make_shared<FaceVertexMesh>();
        // The container gets the case's tolerance too, since a different vertex placement would
        // break the exact comparison of points.
        Isosurfacing::SingleShellMarchingCubes(std::make_shared<TriangleContainerMesh<FaceVertexMesh>>(contained),
                                               *c.surface, grid, *seed, c.tolerance);
        ASSERT_GT(built.GetNumTriangles(), 100u);
        EXPECT_EQ(contained->GetPoints(), built.GetPoints()) << "voxel " << c.voxel << ", tolerance " << c.tolerance;
        ASSERT_EQ(contained->GetNumTriangles(), built.GetNumTriangles());
        for (std::size_t t = 0; t < built.GetNumTriangles(); ++t) {
            for (std::size_t k = 0; k < 3; ++k) {
                // Compares the three indices in their order, so a triangle that starts at another
                // corner would fail even though it covers the same area.
                EXPECT_EQ(contained->GetTriangle(t).GetVertexIndex(k), built.GetTriangle(t).GetVertexIndex(k));
            }
        }
    }
}
