/*
 * Checks the integer addresses of octree cells, made of a level and x, y, z coordinates, and the
 * flags kept per canonical element. Most tests build addresses from coordinates with one helper
 * and compare either the four numbers or whole addresses. They go from locating points and boxes
 * through pushing, popping and stepping to overlap and distance. The last test leaves addresses
 * and covers the flag set alone.
 */
#include "vek/octree/IndexStack.h"
#include "vek/octree/OELNodeState.h"
#include "vek/octree/SquaredDistanceToPoint.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using vek::octree::IndexStack;
using P3 = vek::Point<double, 3>;
using V3 = vek::Vector<double, 3>;
using Box = vek::Rect<double, 3>;

// Builds the address from the root down, taking one bit of each coordinate per level, highest
// first, with x as bit 0, y as bit 1 and z as bit 2 of the child index. At(5, 2, 6, 3) pushes
// children 5, 6 and 1. Level 0 pushes nothing and gives the root.
IndexStack At(std::uint32_t i_x, std::uint32_t i_y, std::uint32_t i_z, std::uint64_t i_level)
{
    IndexStack stack;
    for (std::uint64_t level = i_level; level-- > 0;) {
        const auto shift = static_cast<std::uint32_t>(level);
        stack.PushBottom(IndexStack(vek::CubeElementIds::Vertex(((i_x >> shift) & 1u) | (((i_y >> shift) & 1u) << 1) |
                                                                (((i_z >> shift) & 1u) << 2))));
    }
    return stack;
}

void ExpectCell(std::uint32_t i_x, std::uint32_t i_y, std::uint32_t i_z, std::uint64_t i_level,
                const IndexStack& i_stack)
{
    EXPECT_EQ(i_level, i_stack.GetLevel());
    EXPECT_EQ(i_x, i_stack.GetX());
    EXPECT_EQ(i_y, i_stack.GetY());
    EXPECT_EQ(i_z, i_stack.GetZ());
}

TEST(IndexStack, CellOfAPoint)
{
    // At level 2 the coordinates are scaled by 4, giving 2, 1 and 4; the last is held at 3, so the
    // upper border belongs to the last cell. Below zero, as in the next case, the index is held at
    // 0.
    ExpectCell(2, 1, 3, 2, IndexStack(P3(0.5, 0.25, 1.0), 2));
    ExpectCell(0, 7, 2, 3, IndexStack(P3(-0.1, 0.999, 0.3), 3));
    ExpectCell(0, 0, 0, 0, IndexStack(P3(0.7, 0.2, 0.9), 0));
    ExpectCell(0, 0, 0, 0, IndexStack());
}

TEST(IndexStack, SmallestCellOfABox)
{
    struct Case
    {
        Box box;
        std::uint32_t x, y, z;
        std::uint64_t level;
    };
    // The second argument is the box's extent. The box from 0.3 to 0.4 fits cell 1 of level 2 but
    // crosses 0.375 at level 3. The box from 0.2 to 0.3 crosses 0.25, so it stays at level 1. A
    // box of zero size goes down to level 31, where 0.5 has index 2^30.
    const Case cases[] = {
        {Box(P3(0.3, 0.3, 0.3), V3(0.1, 0.1, 0.1)), 1, 1, 1, 2},
        {Box(P3(0.2, 0.2, 0.2), V3(0.1, 0.1, 0.1)), 0, 0, 0, 1},
        {Box(P3(0, 0, 0), V3(1, 1, 1)), 0, 0, 0, 0},
        {Box(P3(0.75, 0.75, 0.75), V3(0.25, 0.25, 0.25)), 3, 3, 3, 2},
        {Box(P3(0.5, 0.5, 0.5), V3(0, 0, 0)), 1u << 30, 1u << 30, 1u << 30, 31},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.level);
        ExpectCell(testCase.x, testCase.y, testCase.z, testCase.level, IndexStack(testCase.box));
    }
}

TEST(IndexStack, ChildOfTheRootAtAVertex)
{
    // Vertex 6 is binary 110: low in x, high in y and z. With a single level, the top and bottom
    // indices are the same.
    const IndexStack child(vek::CubeElementIds::Vertex(6));
    ExpectCell(0, 1, 1, 1, child);
    EXPECT_EQ(6u, child.GetIndexTop());
    EXPECT_EQ(6u, child.GetIndexBottom());

    const IndexStack deep = At(5, 2, 6, 3);
    EXPECT_EQ(5u, deep.GetIndexTop());
    EXPECT_EQ(1u, deep.GetIndexBottom());
}

TEST(IndexStack, PushAndPopRestoreTheAddress)
{
    const IndexStack start = At(5, 2, 6, 3);
    const IndexStack other = At(1, 3, 0, 2);

    IndexStack below = start;
    below.PushBottom(other);
    // The pushed address has two levels, so the old coordinates are multiplied by 4 before its own
    // are added.
    ExpectCell(5 * 4 + 1, 2 * 4 + 3, 6 * 4 + 0, 5, below);
    below.PopBottom(2);
    EXPECT_EQ(start, below);

    IndexStack above = start;
    above.PushTop(other);
    // Pushing on top keeps the old low bits and places the other address above the three existing
    // levels, hence the factor 8.
    ExpectCell(5 + 1 * 8, 2 + 3 * 8, 6, 5, above);
    above.PopTop(2);
    EXPECT_EQ(start, above);
}

TEST(IndexStack, StepAcrossElements)
{
    struct Case
    {
        IndexStack from;
        std::uint32_t element;
        IndexStack to;
        bool inside;
    };
    // In an element code the low three bits select the upper side of each axis and the next three
    // mark axes the element spans, which do not move. Code 8 spans x and is low in y and z, so
    // both drop by one. When an axis is blocked at the border the result is false, yet the other
    // axes still move, as from (0, 5, 5) to (0, 4, 4).
    const Case cases[] = {
        {At(4, 4, 4, 3), 8, At(4, 3, 3, 3), true},  {At(0, 5, 5, 3), 0, At(0, 4, 4, 3), false},
        {At(4, 4, 4, 3), 49, At(5, 4, 4, 3), true}, {At(7, 4, 4, 3), 49, At(7, 4, 4, 3), false},
        {At(4, 4, 4, 3), 7, At(5, 5, 5, 3), true},  {At(4, 4, 4, 3), 56, At(4, 4, 4, 3), true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.element);
        IndexStack stack = testCase.from;
        EXPECT_EQ(testCase.inside, stack.Step(vek::CubeElement<3>(testCase.element)));
        EXPECT_EQ(testCase.to, stack);
    }
}

TEST(IndexStack, IncrementStopsAtTheBorder)
{
    IndexStack stack = At(1, 2, 7, 3);
    // At level 3 the highest index is 7, so z cannot grow and the address stays as it was.
    EXPECT_FALSE(stack.Increment(vek::CubeSpaceIds::Z));
    EXPECT_EQ(At(1, 2, 7, 3), stack);
    EXPECT_TRUE(stack.Increment(vek::CubeSpaceIds::X));
    EXPECT_EQ(At(2, 2, 7, 3), stack);
    try {
        // Only a single axis is accepted; the value 3 is refused with an exception.
        stack.Increment(vek::CubeSpaceIds::Orientation(3));
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("[CubeSpace] cannot retrieve coordinate index if dimensionality != 1.", error.what());
    }
}

TEST(IndexStack, DifferentBottomLevels)
{
    EXPECT_EQ(0u, At(3, 2, 1, 3).GetNumberOfDifferentBottomLevels(At(3, 2, 1, 3)));
    // Counts the levels below the deepest common ancestor. 3 is 011 and 4 is 100, so these
    // neighbours share only the root, while 2 and 3 differ in the last bit alone.
    EXPECT_EQ(3u, At(3, 0, 0, 3).GetNumberOfDifferentBottomLevels(At(4, 0, 0, 3)));
    EXPECT_EQ(1u, At(2, 0, 0, 3).GetNumberOfDifferentBottomLevels(At(3, 0, 0, 3)));
}

TEST(IndexStack, OverlapWithABox)
{
    // The box spans 0.3 to 0.6 in x and 0.3 to 0.4 in y and z, so at level 2 it meets x cells 1
    // and 2 but only cell 1 in y and z.
    const Box box(P3(0.3, 0.3, 0.3), V3(0.3, 0.1, 0.1));
    EXPECT_TRUE(At(1, 1, 1, 2).OverlapsWith(box));
    EXPECT_TRUE(At(2, 1, 1, 2).OverlapsWith(box));
    EXPECT_FALSE(At(2, 2, 1, 2).OverlapsWith(box));
    EXPECT_FALSE(At(0, 1, 1, 2).OverlapsWith(box));
    EXPECT_TRUE(IndexStack().OverlapsWith(box));
}

TEST(IndexStack, SquaredDistanceToACell)
{
    const vek::octree::SquaredDistanceToPoint inside(P3(0.2, 0.3, 0.4));
    EXPECT_EQ(0.0, inside.Calculate(At(0, 0, 0, 1)));
    const vek::octree::SquaredDistanceToPoint outside(P3(1, 0.5, 0.5));
    EXPECT_EQ(0.25, outside.Calculate(At(0, 0, 0, 1)));
    EXPECT_EQ(0.0, outside.Calculate(At(1, 1, 1, 1)));
    // The cell starts at 0.25 in x and y and at 0 in z, so two axes contribute 0.25 squared each.
    EXPECT_DOUBLE_EQ(0.25 * 0.25 * 2, vek::octree::SquaredDistanceToPoint(P3(0, 0, 0)).Calculate(At(1, 1, 0, 2)));
}

TEST(OELNodeState, FlagsOfCanonicalElements)
{
    vek::octree::OELNodeState state;
    for (std::uint32_t index = 0; index < 8; ++index) {
        EXPECT_FALSE(state.Get(vek::CanonicalCubeElement(index)));
    }
    state.Set(vek::CanonicalCubeElementIds::EdgeY);
    EXPECT_TRUE(state.Get(vek::CanonicalCubeElement(2)));
    EXPECT_FALSE(state.Get(vek::CanonicalCubeElement(4)));

    vek::octree::OELNodeState all;
    all.SetAll();
    vek::octree::OELNodeState oneByOne;
    for (std::uint32_t index = 0; index < 8; ++index) {
        // The sets must differ before each of the eight calls, so equality is reached only with
        // the last flag.
        EXPECT_NE(all, oneByOne);
        oneByOne.Set(vek::CanonicalCubeElement(index));
    }
    EXPECT_EQ(all, oneByOne);

    try {
        // Valid indices are 0 to 7, so 8 is the first one refused.
        state.Set(vek::CanonicalCubeElement(8));
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ("bitset set argument out of range", error.what());
    }
}

} // namespace
