/*
 * Pins down how the two size types compare, count and index, using small values: a pixel size with
 * a zero component equals other empty ones, while a voxel size can be written by index and tested
 * for fitting inside another.
 */
#include "VekUtility/SizePixels.h"
#include "VekUtility/SizeVoxels.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(SizePixels, EmptySizesCompareEqualWhateverTheirOtherComponent)
{
    EXPECT_TRUE(vek::SizePixels().IsEmpty());
    EXPECT_EQ(vek::SizePixels(0, 7), vek::SizePixels(3, 0));
    EXPECT_EQ(vek::SizePixels(0, 7), vek::SizePixels());
    EXPECT_NE(vek::SizePixels(0, 7), vek::SizePixels(1, 7));
    EXPECT_EQ(vek::SizePixels(4, 5), vek::SizePixels(4, 5));
    EXPECT_NE(vek::SizePixels(4, 5), vek::SizePixels(5, 4));
}

TEST(SizePixels, CountsWidthTimesHeight)
{
    vek::SizePixels const size(512, 400);
    EXPECT_EQ(512u, size.GetWidth());
    EXPECT_EQ(400u, size.GetHeight());
    EXPECT_EQ(204800u, size.GetNbPixels());
}

TEST(SizeVoxels, KeepsColumnsRowsSlicesInOrder)
{
    vek::SizeVoxels size(512, 400, 300);
    EXPECT_EQ(512u, size.GetColumns());
    EXPECT_EQ(400u, size.GetRows());
    EXPECT_EQ(300u, size.GetSlices());
    EXPECT_EQ(512u * 400u * 300u, size.GetNbVoxels());
    EXPECT_EQ(400u, size[1]);
    size[2] = 7;
    EXPECT_EQ(vek::SizeVoxels(512, 400, 7), size);
    // Index 1 gave the rows and 2 set the slices, so 3 is the first one past the end.
    EXPECT_THROW(size[3], std::out_of_range);
    EXPECT_EQ(vek::SizeVoxels(0, 0, 0), vek::SizeVoxels());
}

TEST(SizeVoxels, FitsWithinWhenNoCountIsLarger)
{
    const vek::SizeVoxels grid(4, 5, 6);
    EXPECT_TRUE(vek::SizeVoxels(4, 5, 6).FitsWithin(grid));
    EXPECT_TRUE(vek::SizeVoxels(0, 0, 0).FitsWithin(grid));
    EXPECT_FALSE(vek::SizeVoxels(4, 6, 6).FitsWithin(grid));
    // Having no voxels does not help: 7 slices exceed the grid's 6, so the empty size still does
    // not fit.
    EXPECT_FALSE(vek::SizeVoxels(0, 0, 7).FitsWithin(grid));
}

} // namespace
