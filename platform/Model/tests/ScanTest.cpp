/*
 * Checks how a scan builds its volume from a list of slices and their table positions. Two helpers
 * make single-valued slices and a scan with known pixel size; the tests hand both to
 * setActiveImages and then look at the image block and its physical origin. The values 10, 20 and
 * 30 identify the slices, so one voxel is enough to tell where a slice ended up. Until slices are
 * accepted the block is null, which is also how a refusal is recognised.
 */
#include "Model/Dom/Scan.h"
#include "vek/bitmap/CachedBitmapSource.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

namespace {

using Bitmaps = std::vector<std::shared_ptr<vek::IBitmapSource>>;

// A slice of 4 x 3 grey pixels, every pixel the given value.
std::shared_ptr<vek::IBitmapSource> makeSlice(unsigned char value, unsigned long width = 4)
{
    // One byte per pixel and three rows whatever the width. A width other than 4 serves to make a
    // slice that does not fit the others.
    std::vector<unsigned char> pixels(width * 3, value);
    return std::make_shared<vek::CachedBitmapSource>(
        vek::CachedBitmapSource::Create<vek::PixelFormat::UInt8>(std::move(pixels), vek::SizePixels(width, 3)));
}

// The default thickness of 0 leaves the scan without a usable depth for a single slice; tests that
// need one pass it in.
std::shared_ptr<Model::Dom::Scan> makeScan(double sliceThickness = 0.0)
{
    auto data = std::make_shared<vantorel::Scan>();
    data->PixelSize = vek::Size<double, 2>(0.25, 0.5);
    data->ScannerConfiguration.SliceThickness = sliceThickness;
    return std::make_shared<Model::Dom::Scan>(data);
}

TEST(Scan, StacksTheSlicesAtTheirTablePositions)
{
    const auto scan = makeScan();
    EXPECT_EQ(scan->getImageBlock(), nullptr);

    ASSERT_TRUE(scan->setActiveImages({makeSlice(10), makeSlice(20), makeSlice(30)}, {10.0, 11.5, 13.0}));

    const auto block = scan->getImageBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetSize().GetColumns(), 4u);
    EXPECT_EQ(block->GetSize().GetRows(), 3u);
    EXPECT_EQ(block->GetSize().GetSlices(), 3u);
    EXPECT_DOUBLE_EQ(block->GetVoxelSize()[0], 0.25);
    EXPECT_DOUBLE_EQ(block->GetVoxelSize()[1], 0.5);
    // The depth of a voxel is the distance between neighbouring positions: 11.5 - 10.0 = 1.5.
    EXPECT_DOUBLE_EQ(block->GetVoxelSize()[2], 1.5);
    EXPECT_EQ(block->GetValueAt(vek::Point<unsigned long, 3>(1, 1, 2)), 30.0);
    // A table position marks the middle of a slice and the origin its outer face, so z is 10.0 -
    // 1.5 / 2 = 9.25.
    EXPECT_EQ(scan->getPhysicalOrigin(), (vek::Point<double, 3>(0.0, 0.0, 9.25)));
}

TEST(Scan, AStackRunningAgainstItsAxisStartsAtItsLastSlice)
{
    auto data = std::make_shared<vantorel::Scan>();
    data->PixelSize = vek::Size<double, 2>(0.25, 0.5);
    data->Orientation =
        vek::VolumeOrientation(vek::OrientedAxis3D(vek::Axis3D::X, false), vek::OrientedAxis3D(vek::Axis3D::Y, false),
                               vek::OrientedAxis3D(vek::Axis3D::Z, true));
    const auto scan = std::make_shared<Model::Dom::Scan>(data);
    // The positions fall from 13 to 10, so the last slice handed over, the one of value 30,
    // becomes the first of the block. The origin is again half a slice below the lowest position:
    // 10.0 - 0.75 = 9.25.
    ASSERT_TRUE(scan->setActiveImages({makeSlice(10), makeSlice(20), makeSlice(30)}, {13.0, 11.5, 10.0}));
    EXPECT_EQ(scan->getImageBlock()->GetValueAt(vek::Point<unsigned long, 3>(0, 0, 0)), 30.0);
    EXPECT_EQ(scan->getPhysicalOrigin(), (vek::Point<double, 3>(0.0, 0.0, 9.25)));
}

TEST(Scan, ASingleSliceTakesTheStoredThickness)
{
    const auto scan = makeScan(0.3);
    // One slice has no neighbour to measure a distance to, so its depth can come only from the
    // stored thickness.
    ASSERT_TRUE(scan->setActiveImages({makeSlice(7)}, {4.0}));
    EXPECT_DOUBLE_EQ(scan->getImageBlock()->GetVoxelSize()[2], 0.3);
}

TEST(Scan, RefusesSlicesThatDoNotMakeAVolume)
{
    struct Case
    {
        const char* name;
        Bitmaps bitmaps;
        std::vector<double> positions;
    };
    // Each row breaks one condition. Two slices at one position would be 0 apart and leave the
    // voxels without depth; the last row fails because makeScan is called below without a
    // thickness.
    const Case cases[] = {
        {"no slices", {}, {}},
        {"more positions than slices", {makeSlice(1)}, {1.0, 2.0}},
        {"a null slice", {makeSlice(1), nullptr}, {1.0, 2.0}},
        {"slices of different sizes", {makeSlice(1), makeSlice(1, 5)}, {1.0, 2.0}},
        {"two slices at one position", {makeSlice(1), makeSlice(1)}, {1.0, 1.0}},
        {"one slice without thickness", {makeSlice(1)}, {1.0}},
    };
    for (const Case& test : cases) {
        // A new scan for each row, so no row can be affected by the one before it.
        const auto scan = makeScan();
        EXPECT_FALSE(scan->setActiveImages(test.bitmaps, test.positions)) << test.name;
        EXPECT_EQ(scan->getImageBlock(), nullptr) << test.name;
    }
}

} // namespace
