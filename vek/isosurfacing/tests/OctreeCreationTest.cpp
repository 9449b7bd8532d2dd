/*
 * Tests the building of octrees whose nodes carry computed records for corners, edges, faces and
 * the cube itself. One form takes a seed point and a depth and walks from the seed's cell to
 * neighbours across elements the surface crosses; the other subdivides from the root as a
 * criterion decides, within a given region or the surface's bounding box. For the walk, Processed
 * gathers the leaves that hold data, and these are compared with a fixed set or with the
 * independent search in Reachable. For the other form, node records are compared with records
 * computed directly at the same address.
 */
#include "vek/isosurfacing/OctreeCreation.h"
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/OELDataHelpers.h"

#include "TestFields.h"
#include "testsupport/MessageOf.h"

#include "vek/functions3d/FunctionSphere.h"
#include "vek/math3d/CalculateTransformToUnitCube.h"
#include "vek/math3d/CubeEdgeIterable.h"
#include "vek/math3d/CubeFaceIterable.h"
#include "vek/math3d/CubeVertexIterable.h"
#include "vek/math3d/GetNormalized.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

using namespace vek;
using namespace vek::Isosurfacing;
using IsosurfacingTests::GradientField;
using IsosurfacingTests::PlaneAcross;
using TestSupport::MessageOf;

namespace {

using P = Point<double, 3>;
using Cell = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::size_t>;
const double octreeCreationTolerance = 1e-7;

ImplicitSurface OctreeCreationSphere(double i_radius, const Vector<double, 3>& i_centre)
{
    return ImplicitSurface(std::make_shared<FunctionSphere>(CenteredSphere<double>(i_radius), i_centre));
}

// Visits the whole tree, but a leaf without data was not reached by the walk and is left out. The
// level is part of the key, since the same x, y and z name different cells at different depths.
void CollectProcessed(const QEFConstOELStepper& i_stepper, std::set<Cell>& io_cells)
{
    if (i_stepper.IsLeaf()) {
        if (i_stepper.GetCubeData().has_value()) {
            const octree::IndexStack cell = GetCellIndexStack(i_stepper);
            io_cells.insert(Cell(cell.GetX(), cell.GetY(), cell.GetZ(), cell.GetLevel()));
        }
        return;
    }
    for (std::uint32_t child = 0; child < 8; ++child) {
        // Each child starts from a fresh copy, because GoToChild moves the stepper it is called
        // on.
        QEFConstOELStepper next(i_stepper);
        next.GoToChild(CubeElementIds::Vertex(child));
        CollectProcessed(next, io_cells);
    }
}

std::set<Cell> Processed(const QEFOctreeElementLayer& i_layer)
{
    std::set<Cell> cells;
    CollectProcessed(i_layer.GetRootConstStepper(), cells);
    return cells;
}

// A full layer of cells across x, which is what a plane of constant x crosses. Level 2 gives 4 * 4
// = 16 cells.
std::set<Cell> Column(std::uint32_t i_x, std::size_t i_level)
{
    std::set<Cell> cells;
    for (std::uint32_t y = 0; y < (1u << i_level); ++y) {
        for (std::uint32_t z = 0; z < (1u << i_level); ++z) {
            cells.insert(Cell(i_x, y, z, i_level));
        }
    }
    return cells;
}

// Reachable from the seed cell across crossed edges and faces, by the corner signs alone.
std::set<Cell> Reachable(const IFunction3D& i_field, const Cell& i_seed)
{
    const std::size_t level = std::get<3>(i_seed);
    // Signed 64-bit coordinates let a step below 0 show up as -1, to be caught by the border
    // check, instead of wrapping round.
    const std::int64_t n = std::int64_t(1) << level;
    const auto sign = [&](std::int64_t x, std::int64_t y, std::int64_t z) {
        return i_field.Evaluate(P(double(x) / double(n), double(y) / double(n), double(z) / double(n))) >= 0.0;
    };
    std::set<Cell> reached{i_seed};
    std::deque<Cell> open{i_seed};
    while (!open.empty()) {
        const Cell cell = open.front();
        open.pop_front();
        const std::int64_t c[3] = {std::get<0>(cell), std::get<1>(cell), std::get<2>(cell)};
        bool corner[8];
        for (int v = 0; v < 8; ++v) {
            corner[v] = sign(c[0] + (v & 1), c[1] + ((v >> 1) & 1), c[2] + ((v >> 2) & 1));
        }
        // Takes an edge or a face code. Bits 3 to 5 mark the axes the element spans, where the
        // neighbour keeps its index; on the other axes bits 0 to 2 choose the step. Edge 8 spans x
        // with both sides 0, so it leads from (x, y, z) to (x, y - 1, z - 1).
        const auto visit = [&](std::uint32_t i_element, const std::vector<int>& i_corners) {
            bool any = false, all = true;
            for (const int v : i_corners) {
                any = any || corner[v];
                all = all && corner[v];
            }
            // Corners of one sign mean that the element is not crossed, so the search does not
            // pass it.
            if (!any || all) {
                return;
            }
            std::int64_t next[3];
            for (unsigned axis = 0; axis < 3; ++axis) {
                const bool spanned = (i_element >> (axis + 3)) & 1u;
                next[axis] = spanned ? c[axis] : c[axis] + (((i_element >> axis) & 1u) ? 1 : -1);
                if (next[axis] < 0 || next[axis] >= n) {
                    return;
                }
            }
            const Cell neighbour(static_cast<std::uint32_t>(next[0]), static_cast<std::uint32_t>(next[1]),
                                 static_cast<std::uint32_t>(next[2]), level);
            // Cells are marked when they are found, not when they are taken from the queue, so
            // none is queued twice and the loop ends.
            if (reached.insert(neighbour).second) {
                open.push_back(neighbour);
            }
        };
        for (const CubeElementIds::Edge edge : CubeEdgeIterable<CubeElementIds::Cube>()) {
            std::vector<int> ends;
            for (const CubeElementIds::Vertex v : CubeVertexIterable<CubeElementIds::Edge>(edge)) {
                ends.push_back(int(v));
            }
            visit(edge, ends);
        }
        for (const CubeElementIds::Face face : CubeFaceIterable<CubeElementIds::Cube>()) {
            std::vector<int> corners;
            for (const CubeElementIds::Vertex v : CubeVertexIterable<CubeElementIds::Face>(face)) {
                corners.push_back(int(v));
            }
            visit(face, corners);
        }
    }
    return reached;
}

// Splits the root only.
class SplitRoot : public QEFCriterion
{
public:
    // The root is at level 0, so it splits into eight children at level 1, which stay leaves.
    bool ShouldSubdivide(const octree::Stepper<octree::Node<QEFData>>& i_stepper) const override
    {
        return i_stepper.GetIndexStack().GetLevel() == 0;
    }
};

// Compares with exact equality on purpose: both sides should come from the same calculation at the
// same address, so even rounding has to agree.
void ExpectSameRecords(const QEFData& i_expected, const QEFData& i_actual)
{
    for (std::size_t v = 0; v < 8; ++v) {
        EXPECT_EQ(i_expected.vertices[v].value, i_actual.vertices[v].value);
    }
    for (std::size_t e = 0; e < 12; ++e) {
        EXPECT_EQ(i_expected.edges[e].point, i_actual.edges[e].point);
        EXPECT_EQ(i_expected.edges[e].IsCrossed(), i_actual.edges[e].IsCrossed());
    }
    for (std::size_t f = 0; f < 6; ++f) {
        EXPECT_EQ(i_expected.faces[f].point, i_actual.faces[f].point);
    }
    EXPECT_EQ(i_expected.cube.point, i_actual.cube.point);
    EXPECT_EQ(i_expected.cube.rank, i_actual.cube.rank);
}

} // namespace

TEST(QEFOctreeCreation, WalkProcessesTheSheetThroughTheSeedCellOnly)
{
    struct Case
    {
        const char* name;
        ImplicitSurface surface;
        P seed;
        std::size_t depth;
        std::set<Cell> processed;
    };
    // The field is zero at x = 0.2 and x = 0.8. At depth 2 these lie in columns 0 and 3, with
    // uncrossed cells between them, so a walk from the first sheet cannot get to the second.
    const ImplicitSurface twoSheets(
        std::make_shared<GradientField>([](const P& p) { return (p[0] - 0.2) * (0.8 - p[0]); },
                                        [](const P& p) { return Vector<double, 3>(1.0 - 2.0 * p[0], 0, 0); }));
    // The first case shows that the seed's cell is processed even when the surface misses it, and
    // that the walk then ends there. At depth 0 the root is the seed's cell and has no neighbours.
    const Case cases[] = {
        {"uncrossed seed cell", PlaneAcross(0.9), {0.1, 0.1, 0.1}, 2, {Cell(0, 0, 0, 2)}},
        {"depth 0", OctreeCreationSphere(0.3, {0.5, 0.5, 0.5}), {0.2, 0.5, 0.5}, 0, {Cell(0, 0, 0, 0)}},
        {"seed outside the cube, sheet to the border", PlaneAcross(0.1), {-1.0, 0.6, 0.6}, 2, Column(0, 2)},
        {"two sheets", twoSheets, {0.2, 0.4, 0.6}, 2, Column(0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.processed, Processed(CreateQEFOctree(c.surface, c.seed, c.depth, octreeCreationTolerance)));
    }
}

TEST(QEFOctreeCreation, ProcessedCellsAreExactlyThoseReachableAcrossCrossedElements)
{
    const ImplicitSurface sphere = OctreeCreationSphere(0.31, {0.47, 0.52, 0.5});
    // Lies on the sphere, as 0.47 - 0.31 = 0.16, so the walk starts in a crossed cell. On x, 0.16
    // * 16 = 2.56 falls into cell 2.
    const P seed(0.16, 0.52, 0.5);
    const QEFOctreeElementLayer layer = CreateQEFOctree(sphere, seed, 4, octreeCreationTolerance);
    const octree::IndexStack seedCell(seed, 4);
    const std::set<Cell> expected =
        Reachable(*sphere.GetFunction(), Cell(seedCell.GetX(), seedCell.GetY(), seedCell.GetZ(), 4));
    // Guards against a comparison that would pass with next to no cells on both sides.
    EXPECT_GT(expected.size(), 100u);
    EXPECT_EQ(expected, Processed(layer));
}

// Neighbouring cells of a walk share their corners, edges and faces, which are computed once: the walk costs
// far fewer field evaluations than computing each of its cells on its own.
TEST(QEFOctreeCreation, AWalkComputesEachSharedElementOnce)
{
    const P centre(0.47, 0.52, 0.5);
    const double radius = 0.31;
    // The lambdas hold centre and radius by reference, so both must outlive the last use of the
    // field.
    const auto field = std::make_shared<GradientField>([&](const P& p) { return GetLength(p - centre) - radius; },
                                                       [&](const P& p) { return GetNormalized(p - centre); });
    const ImplicitSurface sphere(field);
    const QEFOctreeElementLayer layer = CreateQEFOctree(sphere, P(0.16, 0.52, 0.5), 4, octreeCreationTolerance);
    // Has to be read before the counter is reset below, since the single cells are computed with
    // the same field.
    const int walk = field->evaluations;

    const std::set<Cell> cells = Processed(layer);
    ASSERT_GT(cells.size(), 100u);
    field->evaluations = 0;
    for (const Cell& cell : cells) {
        const double width = 1.0 / double(1u << std::get<3>(cell));
        // The middle of a cell is half a cell width from its borders, so rounding cannot move the
        // point into a neighbour. Index 2 at level 4 gives 2.5 / 16 = 0.15625.
        const P middle((std::get<0>(cell) + 0.5) * width, (std::get<1>(cell) + 0.5) * width,
                       (std::get<2>(cell) + 0.5) * width);
        // The record is thrown away at once; it is built for the evaluations it costs.
        QEFData(sphere, octree::IndexStack(middle, std::get<3>(cell)), octreeCreationTolerance, ClampToElement);
    }
    const int alone = field->evaluations;
    // This sphere's walk: 6,651 evaluations; its 18,992 one by one.
    EXPECT_EQ(6651, walk);
    EXPECT_EQ(18992, alone);
}

TEST(QEFOctreeCreation, BadArgumentsAreRefusedBeforeAnythingIsBuilt)
{
    struct Case
    {
        std::size_t depth;
        double tolerance;
        std::string message;
    };
    // NaN needs its own case because it is neither below 0 nor at least 0. A tolerance of exactly
    // 0 meets the rule >= 0 and is refused later by QEFData, as its different message shows.
    for (const Case& c : {Case{2, -1e-9, "i_vertex_tolerance should be >= 0."},
                          Case{2, std::numeric_limits<double>::quiet_NaN(), "i_vertex_tolerance should be >= 0."},
                          Case{31, 1e-6, "i_depth should be <= 30."},
                          Case{2, 0.0, "[QEFData] Edge calculation tolerance must be strictly larger than zero."}}) {
        const auto field = std::make_shared<GradientField>([](const P& p) { return p[0] - 0.3; },
                                                           [](const P&) { return Vector<double, 3>(1, 0, 0); });
        EXPECT_EQ(c.message, MessageOf<std::invalid_argument>([&] {
                      CreateQEFOctree(ImplicitSurface(field), P(0.3, 0.5, 0.5), c.depth, c.tolerance);
                  }));
        // The zero tolerance gets past the first checks, so the evaluation count is left open for
        // it.
        if (c.tolerance != 0.0) {
            EXPECT_EQ(0, field->evaluations);
        }
    }
}

TEST(QEFOctreeCreation, RegionOverloadsComputeChildrenAtTheirAddresses)
{
    const ImplicitSurface sphere = OctreeCreationSphere(2.0, {1.0, -1.0, 0.5});
    // A cube of edge 5 around the sphere's centre (1, -1, 0.5). With radius 2 it leaves a margin
    // of 0.5 on every side, so its result differs from that of the tight box of edge 4.
    const Rect<double, 3> region(P(-1.5, -3.5, -2.0), Vector<double, 3>(5, 5, 5));
    ImplicitSurface inUnitCube(sphere);
    // Octree addresses refer to the unit cube, so expected records need the surface moved there
    // first. The radius becomes 2 / 5 = 0.4. Transform changes the surface it is called on, hence
    // the copy.
    inUnitCube.Transform(CalculateTransformToUnitCube(region));
    for (const bool withRegion : {true, false}) {
        SCOPED_TRACE(withRegion);
        const octree::Node<QEFData> root = withRegion ? CreateQEFOctree(sphere, region, SplitRoot(), 1e-6)
                                                      : CreateQEFOctree(sphere, SplitRoot(), 1e-6);
        ASSERT_FALSE(root.IsLeaf());
        ImplicitSurface expectedSurface(sphere);
        if (!withRegion) {
            // The sphere's bounding box is the region of the other overload.
            expectedSurface.Transform(
                CalculateTransformToUnitCube(Rect<double, 3>(P(-1.0, -3.0, -1.5), Vector<double, 3>(4, 4, 4))));
        } else {
            expectedSurface = inUnitCube;
        }
        // A default IndexStack is the root's address; the loop below uses the eight addresses one
        // level down. A child computed at the wrong place or stored under the wrong number would
        // differ from its expected record.
        ExpectSameRecords(QEFData(expectedSurface, octree::IndexStack(), 1e-6, ClampToElement), root.GetData());
        for (std::uint32_t child = 0; child < 8; ++child) {
            SCOPED_TRACE(child);
            EXPECT_TRUE(root.GetChildren()[child].IsLeaf());
            ExpectSameRecords(
                QEFData(expectedSurface, octree::IndexStack(CubeElementIds::Vertex(child)), 1e-6, ClampToElement),
                root.GetChildren()[child].GetData());
        }
    }
    EXPECT_EQ("[QEFData] Edge calculation tolerance must be strictly larger than zero.",
              MessageOf<std::invalid_argument>([&] { CreateQEFOctree(sphere, region, SplitRoot(), 0.0); }));
}
