/*
 * Checks how a region is divided into equal cells and how the cell that starts an isosurface is
 * found near a seed point. The grid tests compare cell counts and bounds, then the messages thrown
 * for bad input. The seed tests put a plane x = a into a grid of 10 by 10 by 10 cells through
 * PlaneFixture and call its Seed, which forwards to the search. The fixture keeps the field it
 * gave to the surface, so a test can also read how many evaluations the search spent.
 */
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/Isosurfacing.h"

#include "TestFields.h"

#include "testsupport/MessageOf.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

using namespace vek;
using IsosurfacingTests::CountingField;
using TestSupport::MessageOf;

namespace {

const double gridAndSeedNotANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

Rect<double, 3> Box(double i_sx, double i_sy, double i_sz, double i_x = 0.0)
{
    return Rect<double, 3>(Point<double, 3>(i_x, 0.0, 0.0), Vector<double, 3>(i_sx, i_sy, i_sz));
}

// Ten cells of edge 1 per axis from the origin, and a plane x = a field that counts its evaluations.
struct PlaneFixture
{
    explicit PlaneFixture(double i_x)
        : field(std::make_shared<CountingField>([i_x](const Point<double, 3>& p) { return p[0] - i_x; })),
          surface(field)
    {
        grid.bounds = Box(10, 10, 10);
        grid.voxels = SizeVoxels(10, 10, 10);
    }

    optional<Vector<std::size_t, 3>> Seed(double i_x, double i_y, double i_z)
    {
        return Isosurfacing::CalculateIsosurfaceSeedCellIndex(surface, grid, Point<double, 3>(i_x, i_y, i_z));
    }

    // Must stay declared before surface: members are initialised in this order, and surface is
    // built from field. Both refer to one object, so its counter shows the work of the search.
    std::shared_ptr<CountingField> field;
    ImplicitSurface surface;
    Isosurfacing::Grid grid;
};

void ExpectCell(const optional<Vector<std::size_t, 3>>& i_cell, std::size_t i_x, std::size_t i_y, std::size_t i_z)
{
    // A failed ASSERT leaves just this helper, which keeps the lines below from dereferencing an
    // empty optional; the calling test goes on.
    ASSERT_TRUE(i_cell.has_value());
    EXPECT_EQ(i_x, (*i_cell)[0]);
    EXPECT_EQ(i_y, (*i_cell)[1]);
    EXPECT_EQ(i_z, (*i_cell)[2]);
}

} // namespace

TEST(GridAndSeed, EquidistantGridsCoverTheRegionCentred)
{
    const Isosurfacing::Grid flat = Isosurfacing::CreateEquidistantGrid(Box(1.0, 2.0, 0.0), 0.5);
    EXPECT_EQ(SizeVoxels(2, 4, 0), flat.voxels);
    EXPECT_DOUBLE_EQ(1.0, flat.bounds.GetExtent()[0]);
    EXPECT_DOUBLE_EQ(2.0, flat.bounds.GetExtent()[1]);
    EXPECT_DOUBLE_EQ(0.0, flat.bounds.GetExtent()[2]);
    EXPECT_DOUBLE_EQ(0.0, flat.bounds.GetOrigin()[0]);

    // 1.2 / 0.5 is rounded up to 3 cells, so the grid is 1.5 long. The surplus of 0.3 is split
    // between both ends, which moves the origin from 4 to 3.85.
    const Isosurfacing::Grid odd = Isosurfacing::CreateEquidistantGrid(Box(1.2, 0.0, 0.0, 4.0), 0.5);
    EXPECT_EQ(SizeVoxels(3, 0, 0), odd.voxels);
    EXPECT_DOUBLE_EQ(1.5, odd.bounds.GetExtent()[0]);
    EXPECT_NEAR(4.0 - 0.15, odd.bounds.GetOrigin()[0], 1e-12);

    const Isosurfacing::Grid none = Isosurfacing::CreateEquidistantGrid(Box(0, 0, 0, 7.0), 0.5);
    EXPECT_EQ(SizeVoxels(0, 0, 0), none.voxels);
    EXPECT_DOUBLE_EQ(7.0, none.bounds.GetOrigin()[0]);
}

TEST(GridAndSeed, EquidistantGridRefusesBadInput)
{
    const std::string emptyRoi = "[Isosurfacing] Cannot create a grid for empty roi.";
    const std::string badVoxel = "[Isosurfacing] Cannot create grid with voxel size <= 0.";
    struct Case
    {
        Rect<double, 3> roi;
        double voxel;
        std::string message;
    };
    // Negative and NaN extents are refused as empty, while an extent of 0 is accepted in the test
    // above. The last case asks for 1e10 / 1e-3 = 1e13 cells on x.
    const Case cases[] = {
        {Box(1, -0.1, 1), 0.5, emptyRoi},
        {Box(1, gridAndSeedNotANumber, 1), 0.5, emptyRoi},
        {Box(1, 1, 1), 0.0, badVoxel},
        {Box(1, 1, 1), -1.0, badVoxel},
        {Box(1, 1, 1), gridAndSeedNotANumber, badVoxel},
        {Box(1, 1, 1), infinity, "[Isosurfacing] Cannot create grid with infinite voxel size."},
        {Box(1, infinity, 1), 0.5, "[Isosurfacing] Cannot create a grid for an infinite roi."},
        {Box(1e10, 1, 1), 1e-3, "[Isosurfacing] Cannot create a grid of more than 2^31 - 1 cells per axis."},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.message,
                  MessageOf<std::invalid_argument>([&] { Isosurfacing::CreateEquidistantGrid(test.roi, test.voxel); }));
    }
}

TEST(GridAndSeed, CrossedStartCellCostsEightEvaluations)
{
    PlaneFixture plane(3.5);
    ExpectCell(plane.Seed(3.2, 5.5, 5.5), 3, 5, 5);
    EXPECT_EQ(8, plane.field->evaluations);
}

TEST(GridAndSeed, ShellOneTiesGoToSmallerZThenYThenX)
{
    // Start cell (3, 5, 5) is not crossed; every cell at x = 4 is, and (4, 4, 4) comes first.
    PlaneFixture plane(4.5);
    ExpectCell(plane.Seed(3.2, 5.5, 5.5), 4, 4, 4);
    EXPECT_EQ(8 * 4, plane.field->evaluations); // start, then (2, 4, 4), (3, 4, 4), (4, 4, 4)
}

TEST(GridAndSeed, SearchStopsAtTwoCellsFromTheStart)
{
    // The plane lies in cell 6, three away from start cell 3, so the search gives up after the
    // block of 5 by 5 by 5 cells around the start: 125 cells with 8 corners make 1000 evaluations.
    PlaneFixture far(6.5);
    EXPECT_FALSE(far.Seed(3.2, 5.5, 5.5).has_value());
    EXPECT_EQ(1000, far.field->evaluations);

    // Shell two reaches from 1 to 5 in x and from 3 to 7 in y and z, so the first crossed cell in
    // z, y, x order is (5, 3, 3).
    PlaneFixture twoAway(5.5);
    ExpectCell(twoAway.Seed(3.2, 5.5, 5.5), 5, 3, 3);

    // From a grid corner the cells outside are skipped without evaluation.
    PlaneFixture corner(2.5);
    ExpectCell(corner.Seed(0, 0, 0), 2, 0, 0);
    EXPECT_LE(corner.field->evaluations, 8 * 27);
}

TEST(GridAndSeed, SeedOnTheMaximumCornerStartsInTheLastCell)
{
    // Dividing 10 by the edge length gives index 10, one past the end, so the upper border has to
    // count as part of cell 9.
    PlaneFixture plane(9.5);
    ExpectCell(plane.Seed(10, 10, 10), 9, 9, 9);
    EXPECT_EQ(8, plane.field->evaluations);
}

TEST(GridAndSeed, SeedOutsideOrOnAFlatGrid)
{
    const std::string outside = "[Isosurfacing] Seed point must lie in grid to find seed cell index.";
    PlaneFixture plane(0.5);
    EXPECT_EQ(outside, MessageOf<std::invalid_argument>([&] { plane.Seed(10.000001, 5, 5); }));
    EXPECT_EQ(outside, MessageOf<std::invalid_argument>([&] { plane.Seed(5, -1e-9, 5); }));
    EXPECT_EQ(outside, MessageOf<std::invalid_argument>([&] { plane.Seed(5, 5, gridAndSeedNotANumber); }));
    // A negative extent contains no point, so even y = 0, the origin of that axis, is outside.
    plane.grid.bounds = Box(10, -1, 10);
    EXPECT_EQ(outside, MessageOf<std::invalid_argument>([&] { plane.Seed(5, 0, 5); }));
    EXPECT_EQ(0, plane.field->evaluations);

    // The seed lies within these flat bounds, so nothing is thrown. An axis with 0 voxels has no
    // cells, however, and the result is empty without an evaluation.
    PlaneFixture flat(0.5);
    flat.grid.bounds = Box(10, 10, 0);
    flat.grid.voxels = SizeVoxels(10, 10, 0);
    EXPECT_FALSE(flat.Seed(0.2, 5, 0).has_value());
    EXPECT_EQ(0, flat.field->evaluations);
}
