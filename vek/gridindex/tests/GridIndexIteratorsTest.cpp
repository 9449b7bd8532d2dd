/*
 * Checks the box shell iterators and the isosurface walker on small index sets worked out by hand.
 * The shell test compares counts, order and distances with those of nested cubes. The walker test
 * feeds corner configurations to Advance and watches which neighbours come back, in which order,
 * and that the seed does not return. Index and IndexHash are the minimal index and hash types that
 * the templates are given.
 */
#include "vek/gridindex/GridIndexIteratorExpandingBoxShell.h"
#include "vek/gridindex/GridIndexWalkerIsosurfaceShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

namespace {

struct Index
{
    int x;
    int y;
    int z;

    bool operator==(const Index& i_other) const { return x == i_other.x && y == i_other.y && z == i_other.z; }
    // Compares z first and x last, so std::is_sorted on visited cells tests that x runs fastest.
    bool operator<(const Index& i_other) const { return std::tie(z, y, x) < std::tie(i_other.z, i_other.y, i_other.x); }
};

struct IndexHash
{
    std::size_t operator()(const Index& i_index) const
    {
        return std::hash<int>()(i_index.x * 73856093 ^ i_index.y * 19349663 ^ i_index.z * 83492791);
    }
};

int Chebyshev(const Index& i_a, const Index& i_b)
{
    return std::max(std::abs(i_a.x - i_b.x), std::max(std::abs(i_a.y - i_b.y), std::abs(i_a.z - i_b.z)));
}

} // namespace

TEST(GridIndexIterators, BoxShellsVisitEachCellOfTheirRadiusInZYXOrder)
{
    const Index centre{5, -2, 7};
    for (int radius = 0; radius <= 3; ++radius) {
        std::vector<Index> cells;
        for (vek::GridIndexIteratorBoxShell<Index> it(centre, radius); !it.IsFinished(); it.Advance()) {
            cells.push_back(it.GetCurrentIndex());
        }
        const std::size_t side = 2 * radius + 1;
        // A shell is the cube of its side minus the cube two smaller: radius 1 gives 27 - 1 = 26.
        // Radius 0 needs its own case because side - 2 would wrap around in unsigned arithmetic.
        const std::size_t inner = radius == 0 ? 0 : (side - 2) * (side - 2) * (side - 2);
        EXPECT_EQ(side * side * side - inner, cells.size()) << radius;
        EXPECT_TRUE(std::is_sorted(cells.begin(), cells.end())) << radius;
        EXPECT_EQ(cells.size(), std::set<Index>(cells.begin(), cells.end()).size()) << radius;
        for (const Index& cell : cells) {
            EXPECT_EQ(radius, Chebyshev(cell, centre));
        }
    }

    std::vector<int> radii;
    for (vek::GridIndexIteratorExpandingBoxShell<Index> it(centre, 2); !it.IsFinished(); it.Advance()) {
        radii.push_back(Chebyshev(it.GetCurrentIndex(), centre));
    }
    // Radius 2 spans a 5 x 5 x 5 cube: 1 + 26 + 98 cells, with the radii never decreasing.
    EXPECT_EQ(125u, radii.size());
    EXPECT_TRUE(std::is_sorted(radii.begin(), radii.end()));
    EXPECT_EQ(1, std::count(radii.begin(), radii.end(), 0));
    EXPECT_EQ(26, std::count(radii.begin(), radii.end(), 1));
}

TEST(GridIndexIterators, WalkerPushesTheNeighboursOfCrossedElementsOnce)
{
    vek::GridIndexWalkerIsosurfaceShell<Index, IndexHash> walker(Index{4, 5, 6});
    ASSERT_FALSE(walker.IsFinished());
    walker.Advance(1);
    // Pushed (4,4,5), (3,5,5), (4,5,5), (3,4,6), (4,4,6), (3,5,6): popped in reverse.
    const std::vector<Index> expected{{3, 5, 6}, {4, 4, 6}, {3, 4, 6}, {4, 5, 5}, {3, 5, 5}, {4, 4, 5}};
    std::vector<Index> popped;
    while (!walker.IsFinished()) {
        popped.push_back(walker.GetCurrentIndex());
        // Configuration 0 has no crossed elements, so this only drains what is already pending.
        walker.Advance(0);
    }
    EXPECT_EQ(expected, popped);

    // A neighbour that reports the mirrored configuration points back at the seed, which is not pushed again.
    vek::GridIndexWalkerIsosurfaceShell<Index, IndexHash> back(Index{4, 5, 6});
    back.Advance(1);
    ASSERT_TRUE(back.GetCurrentIndex() == (Index{3, 5, 6}));
    back.Advance(2); // corner 1 positive: its elements lie at high x, among them the face towards (4, 5, 6)
    std::size_t processed = 0;
    while (!back.IsFinished()) {
        EXPECT_FALSE(back.GetCurrentIndex() == (Index{4, 5, 6}));
        back.Advance(0);
        ++processed;
    }
    // Five neighbours of the seed were still pending after the second Advance consumed its cell,
    // so more than five shows that configuration 2 pushed new ones.
    EXPECT_GT(processed, 5u);
}
