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

TEST(SizePixels, FitsWithinWhenNeitherSideIsLarger)
{
    struct Case
    {
        vek::SizePixels size;
        vek::SizePixels bound;
        bool fits;
    };
    Case const cases[] = {
        {{4, 5}, {4, 5}, true},  {{3, 5}, {4, 5}, true},  {{5, 5}, {4, 5}, false},
        {{4, 6}, {4, 5}, false}, {{0, 9}, {4, 5}, false}, {{0, 0}, {4, 5}, true},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.fits, c.size.FitsWithin(c.bound)) << c.size.GetWidth() << " x " << c.size.GetHeight();
    EXPECT_TRUE(vek::SizePixels(7, 7).IsSquare());
    EXPECT_FALSE(vek::SizePixels(7, 8).IsSquare());
}

TEST(SizeVoxels, FitsWithinWhenNoCountIsLarger)
{
    vek::SizeVoxels const bound(4, 5, 6);
    EXPECT_TRUE(vek::SizeVoxels(4, 5, 6).FitsWithin(bound));
    EXPECT_TRUE(vek::SizeVoxels(0, 0, 0).FitsWithin(bound));
    EXPECT_FALSE(vek::SizeVoxels(5, 5, 6).FitsWithin(bound));
    EXPECT_FALSE(vek::SizeVoxels(4, 6, 6).FitsWithin(bound));
    EXPECT_FALSE(vek::SizeVoxels(4, 5, 7).FitsWithin(bound));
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
    EXPECT_THROW(size[3], std::out_of_range);
    EXPECT_EQ(vek::SizeVoxels(0, 0, 0), vek::SizeVoxels());
}

} // namespace
