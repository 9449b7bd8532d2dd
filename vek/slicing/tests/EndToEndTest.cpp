/*
 * Runs the path from stored bitmaps to finished slices and compares each pixel with a known
 * answer. LinearVolume fills a volume with samples of Field, a sampler reads it, and two slice
 * sets are cut from it: one parallel to the axes, one across a bent curve. ExpectFieldEverywhere
 * then evaluates Field at the volume point of each pixel, so a mistake in geometry, axis order or
 * sampling shows as a wrong value.
 */
#include "TestHelpers.h"
#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/imaging/BitmapSourcesDenseVolumeSource.h"
#include "vek/imaging/CreateImageBlock.h"
#include "vek/imaging/ImageBlockSampler.h"
#include "vek/slicing/CrossSectionalSliceGeometryGenerator.h"
#include "vek/slicing/ParallelSliceGeometryGenerator.h"
#include "vek/slicing/SliceSet.h"
#include "vek/slicing/SliceThreadCount.h"

#include <cmath>

using namespace vek;
using namespace vek::testing_helpers;

namespace {

// f(x, y, z) = a x + b y + c z + d, which trilinear interpolation reproduces exactly.
double Field(P3 const& i_point)
{
    // At the centre of voxel (c, k, s) this is 2 (c - k + s) + 81, so the volume's samples are
    // whole numbers from 43 to 149 and lose nothing when stored as unsigned short.
    return 4.0 * i_point[0] - 4.0 * i_point[1] + 2.0 * i_point[2] + 80.0;
}

// A 24 x 20 x 12 volume of 16-bit samples of the field, voxel size (0.5, 0.5, 1), stored as slices whose
// rows run against y, so the image block has to reorder them.
std::unique_ptr<IRegularImageBlock> LinearVolume()
{
    const unsigned long columns = 24, rows = 20, slices = 12;
    const Size<double, 3> voxel(0.5, 0.5, 1.0);
    std::vector<std::shared_ptr<IBitmapSource>> bitmaps;
    for (unsigned long s = 0; s < slices; ++s) {
        std::vector<unsigned short> values;
        for (unsigned long r = 0; r < rows; ++r) {
            for (unsigned long c = 0; c < columns; ++c) {
                // Row 0 holds the largest y: with 20 rows its centre is 19.5 * 0.5 = 9.75.
                const P3 centre((c + 0.5) * voxel[0], (rows - 1 - r + 0.5) * voxel[1], (s + 0.5) * voxel[2]);
                const double value = Field(centre);
                EXPECT_EQ(value, std::round(value)) << "the field must be whole at voxel centres";
                values.push_back(static_cast<unsigned short>(value));
            }
        }
        bitmaps.push_back(std::make_shared<CachedBitmapSource>(
            CachedBitmapSource::Create<PixelFormat::UInt16>(std::move(values), SizePixels(columns, rows))));
    }
    // The flag on Y has to match the reversed row order used above; otherwise the samples would be
    // mirrored in y and the comparison with Field would fail.
    const VolumeOrientation orientation(OrientedAxis3D(Axis3D::X, false), OrientedAxis3D(Axis3D::Y, true),
                                        OrientedAxis3D(Axis3D::Z, false));
    return CreateImageBlock(BitmapSourcesDenseVolumeSource(bitmaps), voxel, orientation);
}

// A failed ASSERT leaves only this function, so the calling test carries on with its next slices
// and still resets the thread count.
void ExpectFieldEverywhere(SliceSet const& i_set)
{
    for (unsigned long index = 0; index < i_set.GetNumberOfSlices(); ++index) {
        const Slice& slice = i_set.GetSlice(index);
        const SizePixels size = slice.GetImage().GetSize();
        ASSERT_FALSE(size.IsEmpty());
        const Size<double, 2>& pixel = slice.GetPixelSize();
        for (unsigned long row = 0; row < size.GetHeight(); ++row) {
            for (unsigned long column = 0; column < size.GetWidth(); ++column) {
                // Rows count down from the top edge while v counts up from the bottom, hence the
                // subtraction from the height.
                const Point<double, 2> centre((column + 0.5) * pixel[0],
                                              slice.GetGeometry().GetSize()[1] - (row + 0.5) * pixel[1]);
                const P3 point = slice.GetGeometry().GetPointAt(centre);
                ASSERT_NEAR(Field(point), slice.GetImage().GetPixel(row, column), 1e-9)
                    << "slice " << index << " row " << row << " column " << column;
            }
        }
    }
}

} // namespace

TEST(EndToEnd, SlicesOfALinearVolumeReproduceTheField)
{
    SetSliceThreadCount(3);
    const std::unique_ptr<IRegularImageBlock> block = LinearVolume();
    const ImageBlockSampler sampler(*block);
    const Size<double, 3>& physical = block->GetPhysicalSize();
    const Size<double, 3>& voxel = block->GetVoxelSize();

    // Axial slices through the voxel centres, one pixel per voxel, as the views build them.
    const SliceGeometry bottom(Frame<double>(P3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), physical[0], physical[1]));
    const SliceSet axial(
        SliceGenerator::CreateResamplingSliceGenerator(
            std::make_unique<ParallelSliceGeometryGenerator>(bottom, V3(0, 0, 1), Range<double>(0, physical[2])), voxel,
            sampler),
        static_cast<unsigned long>(block->GetSize().GetSlices()));
    EXPECT_EQ(SizePixels(24, 20), axial.GetSlice(0).GetImage().GetSize());
    ExpectFieldEverywhere(axial);

    // Cross-sections across a bent curve inside the volume, kept between the outer voxel centres.
    const SliceGeometry curve(MakePolyline({P3(4, 3, 0.5), P3(8, 4, 0.5), P3(9, 7, 0.5)}), V3(0, 0, 1), 10.5);
    // The curve starts at z = 0.5 and the slices are 10.5 high, so 21 rows of 0.5 have centres
    // from z = 0.75 to 10.75, within the outer voxel centres at 0.5 and 11.5.
    const SliceSet crossSections(
        SliceGenerator::CreateResamplingSliceGenerator(
            std::make_unique<CrossSectionalSliceGeometryGenerator>(curve, 1.5, -1.5), SizePixels(16, 21), sampler),
        5ul);
    ExpectFieldEverywhere(crossSections);
    // The count outlives the test, so it is put back to 0 for the tests that follow.
    SetSliceThreadCount(0);
}
