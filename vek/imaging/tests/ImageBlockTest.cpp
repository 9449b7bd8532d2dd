/*
 * Tests how image blocks are built from volume sources and how they are read back, by voxel index
 * and by physical point. Most cases fill a small source with values computed from the voxel's
 * position, pass it through CreateImageBlock with an orientation, and compare the block with
 * positions worked out independently. Sources are either dense volumes or stacks of bitmaps, and
 * both must give the same block. The remaining cases check the buffer behind a block, its
 * ownership and alignment, and the exact errors for unusable input.
 */
#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/imaging/BitmapSourcesDenseVolumeSource.h"
#include "vek/imaging/CreateImageBlock.h"
#include "vek/imaging/ImageBlockSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <vector>

using namespace vek;

namespace {

// Compares the whole message, not a part of it. An exception of another type is not caught here
// and leaves the test body, which the test framework reports as a failure.
template <typename Exception, typename Function> void ExpectThrowWith(Function&& i_call, const char* i_message)
{
    try {
        i_call();
        ADD_FAILURE() << "no exception, expected: " << i_message;
    } catch (const Exception& error) {
        EXPECT_STREQ(i_message, error.what());
    }
}

using P3 = Point<double, 3>;
using S3 = Size<double, 3>;

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Maps columns to X, rows to Y and slices to Z without inversion, so a voxel keeps its source
// index in the block.
VolumeOrientation Plain()
{
    return VolumeOrientation(OrientedAxis3D(Axis3D::X, false), OrientedAxis3D(Axis3D::Y, false),
                             OrientedAxis3D(Axis3D::Z, false));
}

// Voxel (c, r, s) of the source holds c + 10 r + 100 s.
DenseVolume<PixelFormat::Int32> Indexed(SizeVoxels const& i_size)
{
    // Columns vary fastest, then rows, then slices, which is the order DenseVolume expects. The
    // sizes used in these tests stay below ten per axis, so the decimal digits name the source
    // voxel: 123 is slice 1, row 2, column 3.
    std::vector<int> values;
    for (unsigned long s = 0; s < i_size.GetSlices(); ++s) {
        for (unsigned long r = 0; r < i_size.GetRows(); ++r) {
            for (unsigned long c = 0; c < i_size.GetColumns(); ++c) {
                values.push_back(static_cast<int>(c + 10 * r + 100 * s));
            }
        }
    }
    return DenseVolume<PixelFormat::Int32>(values, i_size);
}

// A block that is not an ImageBlock although its image data is a dense volume. It serves to show
// that GetImageBlockBufferPointer goes by the kind of block and not by the data it returns.
class OtherBlock : public IRegularImageBlock
{
public:
    OtherBlock()
        : IRegularImageBlock(PixelFormat::UInt8, SizeVoxels(1, 1, 1), S3(1.0, 1.0, 1.0)),
          m_data({7}, SizeVoxels(1, 1, 1))
    {
    }
    double GetValueAt(Point<unsigned long, 3> const&) const override { return 7.0; }
    IDenseVolumeSource const& GetImageData() const override { return m_data; }

protected:
    double GetValueAtPhysicalPoint_(P3 const&) const override { return 7.0; }

private:
    DenseVolume<PixelFormat::UInt8> m_data;
};

} // namespace

// The points include opposite corners of the block, so both bounds count as inside. With a single
// voxel there is no neighbour to interpolate with, and the value is the same throughout.
TEST(ImageBlock, SingleVoxelHoldsItsValueInsideAndThrowsOutside)
{
    const auto block =
        CreateImageBlock(DenseVolume<PixelFormat::UInt8>({42}, SizeVoxels(1, 1, 1)), S3(1.0, 1.0, 1.0), Plain());
    for (const P3& point : {P3(0, 0, 0), P3(1, 1, 1), P3(0.5, 0.25, 0.75), P3(1, 0, 1)}) {
        EXPECT_EQ(42.0, block->GetValueAtPhysicalPoint(point));
    }
    ExpectThrowWith<std::out_of_range>([&] { block->GetValueAtPhysicalPoint(P3(1.0001, 0.5, 0.5)); },
                                       "i_point should lie inside the physical bounds.");
}

TEST(ImageBlock, InterpolatesBetweenVoxelCentres)
{
    const auto block =
        CreateImageBlock(DenseVolume<PixelFormat::Int16>({10, 20}, SizeVoxels(2, 1, 1)), S3(1.0, 1.0, 1.0), Plain());
    const ImageBlockSampler sampler(*block);
    // The voxel centres lie at x = 0.5 and x = 1.5. Halfway, at 1.0, the result is (10 + 20) / 2 =
    // 15; between a border and the nearest centre, as at 0.2 or 2.0, it stays at the border
    // voxel's value instead of being extrapolated.
    const std::pair<double, double> cases[] = {{0.2, 10}, {0.5, 10}, {1.0, 15}, {1.5, 20}, {2.0, 20}, {0.0, 10}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.second, block->GetValueAtPhysicalPoint(P3(c.first, 0.5, 0.5))) << "x = " << c.first;
        EXPECT_DOUBLE_EQ(c.second, sampler(P3(c.first, 0.5, 0.5))) << "x = " << c.first;
    }
    // The sampler refers to the block it was given and holds no copy, so the block has to outlive
    // it.
    EXPECT_EQ(block.get(), &sampler.GetImageBlock());
    // The same outside point gives NaN from the sampler but an exception from the block. NaN
    // coordinates are tested too because they compare false with both bounds, so a check for
    // "below or above" alone would let them through.
    for (const P3& outside : {P3(2.0001, 0.5, 0.5), P3(-0.0001, 0.5, 0.5), P3(NaN, 0.5, 0.5), P3(1, 1, NaN)}) {
        EXPECT_TRUE(std::isnan(sampler(outside)));
        ExpectThrowWith<std::out_of_range>([&] { block->GetValueAtPhysicalPoint(outside); },
                                           "i_point should lie inside the physical bounds.");
    }
    // GetValueAt takes voxel indices, not physical coordinates, so it returns the stored 20
    // without interpolation, and index 2 is the first one past the end.
    EXPECT_EQ(20.0, block->GetValueAt(Point<unsigned long, 3>(1, 0, 0)));
    ExpectThrowWith<std::out_of_range>([&] { block->GetValueAt(Point<unsigned long, 3>(2, 0, 0)); },
                                       "i_column is equal or larger than than the volume's number of columns.");
}

TEST(ImageBlock, ReordersVoxelsForEveryOrientation)
{
    // Three different extents and three different voxel sizes, so that two exchanged axes show up
    // in the size comparisons as well as in the voxel values.
    const SizeVoxels sourceSize(2, 3, 4);
    const auto source = Indexed(sourceSize);
    const S3 sourceVoxel(0.5, 0.25, 2.0);
    for (const VolumeOrientation& orientation : VolumeOrientation::GetAllOrientations()) {
        const auto block = CreateImageBlock(source, sourceVoxel, orientation);
        EXPECT_EQ(orientation.GetVolumeSizeInRCS(sourceSize), block->GetSize());
        EXPECT_EQ(orientation.GetPhysicalVoxelSizeInRCS(sourceVoxel), block->GetVoxelSize());
        const SizeVoxels blockSize = block->GetSize();
        for (unsigned long s = 0; s < 4; ++s) {
            for (unsigned long r = 0; r < 3; ++r) {
                for (unsigned long c = 0; c < 2; ++c) {
                    const unsigned long sourceIndex[3] = {c, r, s};
                    Point<unsigned long, 3> target;
                    // Source dimension d runs along block axis a, so the target index is filled at
                    // a, not at d. An inverse axis counts from its far end: if the 2 columns run
                    // against Y, blockSize[1] is 2 and column 0 lands at y = 2 - 1 - 0 = 1.
                    for (unsigned d = 0; d < 3; ++d) {
                        const OrientedAxis3D& axis = orientation[static_cast<VolumeDimension>(d)];
                        const auto a = static_cast<std::size_t>(axis.GetAxis());
                        target[a] = axis.IsInverse() ? blockSize[a] - 1 - sourceIndex[d] : sourceIndex[d];
                    }
                    ASSERT_EQ(double(c + 10 * r + 100 * s), block->GetValueAt(target));
                }
            }
        }
    }
}

// Uses positions worked out by hand, so that a mistake made alike in the block and in the general
// index formula of the previous test would still be noticed.
TEST(ImageBlock, NamedOrientationsLandWhereExpected)
{
    const auto source = Indexed(SizeVoxels(3, 2, 1));
    const VolumeOrientation xInverse(OrientedAxis3D(Axis3D::X, true), OrientedAxis3D(Axis3D::Y, false),
                                     OrientedAxis3D(Axis3D::Z, false));
    const auto flipped = CreateImageBlock(source, S3(1.0, 1.0, 1.0), xInverse);
    // With X inverted, source column 0 ends up at x = 2 and column 2 at x = 0, while the rows stay
    // where they were.
    for (unsigned long r = 0; r < 2; ++r) {
        EXPECT_EQ(double(10 * r), flipped->GetValueAt(Point<unsigned long, 3>(2, r, 0)));
        EXPECT_EQ(double(2 + 10 * r), flipped->GetValueAt(Point<unsigned long, 3>(0, r, 0)));
    }
    // Columns run along Y and rows along X, so 3 x 2 x 1 becomes 2 x 3 x 1 and the voxel sizes 0.3
    // and 0.4 change places. Source column 2 of row 1, holding 12, is found at (1, 2, 0).
    const VolumeOrientation swapped(OrientedAxis3D(Axis3D::Y, false), OrientedAxis3D(Axis3D::X, false),
                                    OrientedAxis3D(Axis3D::Z, false));
    const auto transposed = CreateImageBlock(source, S3(0.3, 0.4, 0.5), swapped);
    EXPECT_EQ(SizeVoxels(2, 3, 1), transposed->GetSize());
    EXPECT_EQ(S3(0.4, 0.3, 0.5), transposed->GetVoxelSize());
    EXPECT_EQ(double(2 + 10 * 1), transposed->GetValueAt(Point<unsigned long, 3>(1, 2, 0)));
}

TEST(ImageBlock, ReproducesALinearFieldInside)
{
    // Slices of a linear field as double bitmaps, stacked and oriented with rows against y.
    const SizeVoxels sourceSize(9, 7, 5);
    const S3 sourceVoxel(0.4, 0.3, 1.25);
    const VolumeOrientation orientation(OrientedAxis3D(Axis3D::X, false), OrientedAxis3D(Axis3D::Y, true),
                                        OrientedAxis3D(Axis3D::Z, false));
    const double a = 1.5, b = -2.25, c = 0.75, d = 3.0;
    // Linear interpolation between voxel centres reproduces a linear function exactly apart from
    // rounding, so the field itself gives the expected value at points that are not voxel centres.
    auto field = [&](P3 const& p) { return a * p[0] + b * p[1] + c * p[2] + d; };
    std::vector<std::shared_ptr<IBitmapSource>> slices;
    for (unsigned long s = 0; s < sourceSize.GetSlices(); ++s) {
        std::vector<double> pixels;
        for (unsigned long r = 0; r < sourceSize.GetRows(); ++r) {
            for (unsigned long col = 0; col < sourceSize.GetColumns(); ++col) {
                // Rows run against y: source row r is block row rows - 1 - r.
                const double y = (double(sourceSize.GetRows() - 1 - r) + 0.5) * sourceVoxel[1];
                // Values are taken at voxel centres, hence the added 0.5. Source row 0 of 7 lies
                // at y = (6 + 0.5) * 0.3 = 1.95, near the upper end of the block.
                pixels.push_back(field(P3((col + 0.5) * sourceVoxel[0], y, (s + 0.5) * sourceVoxel[2])));
            }
        }
        slices.push_back(std::make_shared<CachedBitmapSource>(CachedBitmapSource::Create<PixelFormat::Double>(
            pixels, SizePixels(sourceSize.GetColumns(), sourceSize.GetRows()))));
    }
    const BitmapSourcesDenseVolumeSource volume(slices);
    const auto block = CreateImageBlock(volume, sourceVoxel, orientation);
    ASSERT_NE(nullptr, internal::GetImageBlockBufferPointer(*block));
    const ImageBlockSampler sampler(*block);

    // The fixed seed makes a failing point come up again on the next run.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const Size<double, 3>& voxel = block->GetVoxelSize();
    const Size<double, 3>& physical = block->GetPhysicalSize();
    for (int i = 0; i < 1000; ++i) {
        P3 point;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            // Keeps the points half a voxel away from the borders, because beyond the outermost
            // centres the value no longer follows the field. Along X, with 9 voxels of 0.4, the
            // points range from 0.2 to 3.4.
            point[axis] = 0.5 * voxel[axis] + unit(random) * (physical[axis] - voxel[axis]);
        }
        ASSERT_NEAR(field(point), sampler(point), 1e-9);
    }
}

TEST(ImageBlock, RefusesEmptySourcesAndSizes)
{
    const DenseVolume<PixelFormat::UInt8> volume({1, 2}, SizeVoxels(2, 1, 1));
    // A zero and a negative voxel size are separate cases with different messages, so both are
    // tried.
    ExpectThrowWith<std::invalid_argument>([&] { CreateImageBlock(volume, S3(0.3, 0.0, 0.3), Plain()); },
                                           "i_source_voxel_size cannot be empty!");
    ExpectThrowWith<std::invalid_argument>([&] { CreateImageBlock(volume, S3(0.3, -0.3, 0.3), Plain()); },
                                           "None of the components of i_size can be strictly negative!");
    ExpectThrowWith<std::invalid_argument>(
        [&] { CreateImageBlock(DenseVolume<PixelFormat::UInt8>({}, SizeVoxels(0, 7, 1)), S3(1.0, 1.0, 1.0), Plain()); },
        "i_volume_source.GetSize() cannot be empty!");
    // The source holds UInt8. Int8 has the same width, but the version with an explicit format
    // demands the same format and does not reinterpret the bytes.
    ExpectThrowWith<std::invalid_argument>(
        [&] { internal::CreateImageBlock<PixelFormat::Int8>(volume, S3(1.0, 1.0, 1.0), Plain()); },
        "i_volume_source.GetVoxelFormat() must equal 'format'");
    // Room for one value where the volume has two; the last argument passes the array's capacity,
    // which is what the copy can check against.
    unsigned char array[1];
    ExpectThrowWith<std::runtime_error>(
        [&] { internal::CopyDenseVolumeToArray<PixelFormat::UInt8>(volume, Plain(), array, 1); },
        "destination array too small");
    // The ImageBlock constructor makes its own checks, with its own messages, for callers that do
    // not go through CreateImageBlock.
    ExpectThrowWith<std::invalid_argument>(
        [&] { ImageBlock<PixelFormat::UInt8>(DenseVolume<PixelFormat::UInt8>({}, SizeVoxels(1, 0, 1)), S3(1, 1, 1)); },
        "i_size cannot be empty.");
    ExpectThrowWith<std::invalid_argument>(
        [&] { ImageBlock<PixelFormat::UInt8>(DenseVolume<PixelFormat::UInt8>({1}, SizeVoxels(1, 1, 1)), S3(1, 0, 1)); },
        "i_voxel_size cannot be empty.");
}

TEST(ImageBlock, BufferPointerOnlyForImageBlocks)
{
    const auto block = internal::CreateImageBlock<PixelFormat::Float>(
        DenseVolume<PixelFormat::Float>({1.f, 2.f}, SizeVoxels(1, 1, 2)), S3(1.0, 1.0, 1.0), Plain());
    // Comparing addresses shows that the pointer leads to the block's own voxels and not to a
    // copy. The static_cast relies on the block having been created with format Float.
    EXPECT_EQ(static_cast<DenseVolume<PixelFormat::Float> const&>(block->GetImageData()).GetData().data(),
              internal::GetImageBlockBufferPointer(*block));
    EXPECT_EQ(nullptr, internal::GetImageBlockBufferPointer(OtherBlock()));
}

namespace {

// Slice s of the stack is the bitmap of Indexed's slice s.
std::vector<std::shared_ptr<IBitmapSource>> IndexedSlices(SizeVoxels const& i_size)
{
    const DenseVolume<PixelFormat::Int32> volume = Indexed(i_size);
    const std::size_t sliceVoxels = i_size.GetColumns() * i_size.GetRows();
    std::vector<std::shared_ptr<IBitmapSource>> slices;
    for (unsigned long s = 0; s < i_size.GetSlices(); ++s) {
        // Slice s covers the values from s * sliceVoxels up to, but not including, (s + 1) *
        // sliceVoxels: for 3 x 2 slices, slice 1 holds values 6 to 11. They are copied because the
        // volume ends with this function.
        std::vector<int> values(volume.GetData().begin() + static_cast<std::ptrdiff_t>(s * sliceVoxels),
                                volume.GetData().begin() + static_cast<std::ptrdiff_t>((s + 1) * sliceVoxels));
        slices.push_back(std::make_shared<CachedBitmapSource>(CachedBitmapSource::Create<PixelFormat::Int32>(
            std::move(values), SizePixels(i_size.GetColumns(), i_size.GetRows()))));
    }
    return slices;
}

// Reports the format and size of the 3 x 2 Int32 slices it is stacked with, so that it differs
// from them only when its pixels are written. The using declaration keeps the base's other
// WritePixels_ overloads visible, which the override would hide.
class UnreadableSlice : public IBitmapSource
{
public:
    PixelFormat GetPixelFormat() const override { return PixelFormat::Int32; }
    SizePixels GetSize() const override { return SizePixels(3, 2); }

protected:
    void WritePixels_(std::ostream&, unsigned long) const override { throw std::runtime_error("slice unreadable"); }
    using IBitmapSource::WritePixels_;
};

} // namespace

// Stacks of bitmaps are written into the block by the bitmaps themselves, on several threads; the block must be the
// one the voxel stream of the same volume gives, in every orientation.
TEST(ImageBlock, StackedBitmapsLandAsTheirVoxelStreamWould)
{
    const SizeVoxels size(3, 4, 5);
    const S3 voxel(0.5, 0.25, 2.0);
    const DenseVolume<PixelFormat::Int32> volume = Indexed(size);
    for (unsigned long preload : {0ul, 3ul}) {
        BitmapSourcesDenseVolumeSource stack(IndexedSlices(size));
        stack.SetPreloadingBitmapCount(preload);
        for (const VolumeOrientation& orientation : VolumeOrientation::GetAllOrientations()) {
            const auto expected = CreateImageBlock(volume, voxel, orientation);
            const auto stacked = CreateImageBlock(stack, voxel, orientation);
            // Checked before the data, which is a flat list: 3 x 4 x 5 and 4 x 3 x 5 hold equally
            // many voxels, so equal lists alone would not prove equal shapes.
            ASSERT_EQ(expected->GetSize(), stacked->GetSize());
            // The cast to a reference throws if the block is of another kind, which fails the test
            // instead of reading through a wrong type.
            const auto& expectedData =
                dynamic_cast<ImageBlock<PixelFormat::Int32> const&>(*expected).GetVoxels().GetData();
            const auto& stackedData =
                dynamic_cast<ImageBlock<PixelFormat::Int32> const&>(*stacked).GetVoxels().GetData();
            EXPECT_EQ(expectedData, stackedData) << "preload " << preload;
        }
    }
}

// A block of tens of megabytes is built in memory nobody zero-filled: every voxel must come from the slices, in
// the stacking that writes slices in place and in the one that reorders them.
TEST(ImageBlock, LargeStackedBlockHoldsEveryVoxelOfItsSlices)
{
    // 512 * 512 * 80 voxels of one byte are 20 MiB.
    const SizeVoxels size(512, 512, 80);
    // The result lies between 1 and 251, so a voxel left at zero cannot pass for a written one.
    // Steps of 7, 13 and 31 make neighbours differ along the three axes. For (10, 20, 3) the sum
    // is 423, the remainder 172 and the value 173.
    auto value = [](unsigned long c, unsigned long r, unsigned long s) {
        return static_cast<unsigned char>((c * 7 + r * 13 + s * 31) % 251 + 1);
    };
    std::vector<std::shared_ptr<IBitmapSource>> slices;
    for (unsigned long s = 0; s < size.GetSlices(); ++s) {
        std::vector<unsigned char> pixels;
        pixels.reserve(size.GetColumns() * size.GetRows());
        for (unsigned long r = 0; r < size.GetRows(); ++r) {
            for (unsigned long c = 0; c < size.GetColumns(); ++c) {
                pixels.push_back(value(c, r, s));
            }
        }
        slices.push_back(std::make_shared<CachedBitmapSource>(CachedBitmapSource::Create<PixelFormat::UInt8>(
            std::move(pixels), SizePixels(size.GetColumns(), size.GetRows()))));
    }
    const BitmapSourcesDenseVolumeSource stack(slices);
    const VolumeOrientation flipped(OrientedAxis3D(Axis3D::Y, true), OrientedAxis3D(Axis3D::X, false),
                                    OrientedAxis3D(Axis3D::Z, true));
    for (const VolumeOrientation& orientation : {Plain(), flipped}) {
        const auto block = CreateImageBlock(stack, S3(0.3, 0.3, 0.3), orientation);
        const auto& voxels = dynamic_cast<ImageBlock<PixelFormat::UInt8> const&>(*block).GetVoxels();
        ASSERT_EQ(size.GetNbVoxels(), voxels.GetData().size());
        // Huge pages need their start on a 2 MiB boundary.
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(voxels.GetData().data()) % (std::uintptr_t(2) << 20));
        // Mismatches are counted and checked once, since an expectation per voxel would run some
        // 20 million times for each orientation.
        unsigned long wrong = 0;
        for (unsigned long s = 0; s < size.GetSlices(); ++s) {
            for (unsigned long r = 0; r < size.GetRows(); ++r) {
                for (unsigned long c = 0; c < size.GetColumns(); ++c) {
                    const bool plain = orientation == Plain();
                    // In the flipped case rows run along X, columns against Y and slices against
                    // Z, so source voxel (0, 0, 0) is expected at (0, 511, 79).
                    const unsigned long x = plain ? c : r;
                    const unsigned long y = plain ? r : size.GetColumns() - 1 - c;
                    const unsigned long z = plain ? s : size.GetSlices() - 1 - s;
                    wrong += voxels.GetVoxel(x, y, z) != value(c, r, s) ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(0u, wrong);
    }
}

TEST(DenseVolume, VoxelsOfEitherOriginAreValues)
{
    // The elements hold no defined values at first, so the loop writes each of them before
    // anything reads the buffer.
    VoxelBuffer<short> uninitialized = VoxelBuffer<short>::CreateUninitialized(6);
    for (std::size_t i = 0; i < uninitialized.size(); ++i) {
        uninitialized[i] = static_cast<short>(10 * i);
    }
    const DenseVolume<PixelFormat::Int16> built(std::move(uninitialized), SizeVoxels(3, 2, 1));
    const DenseVolume<PixelFormat::Int16> given(std::vector<short>{0, 10, 20, 30, 40, 50}, SizeVoxels(3, 2, 1));
    // Reading the source after the move is intended: a moved-from VoxelBuffer must be empty, as
    // its values now belong to the volume.
    EXPECT_EQ(0u, uninitialized.size());
    EXPECT_EQ(given.GetData(), built.GetData());
    // Index 1 + 1 * 3 = 4 in the flat order, which holds 40.
    EXPECT_EQ(40, built.GetVoxel(1, 1, 0));

    // A copy owns its own values.
    DenseVolume<PixelFormat::Int16> copy = built;
    EXPECT_NE(built.GetData().data(), copy.GetData().data());
    EXPECT_EQ(built.GetData(), copy.GetData());

    // Five values cannot fill 3 * 2 * 1 = 6 voxels, so the volume refuses the buffer.
    EXPECT_THROW(DenseVolume<PixelFormat::Int16>(VoxelBuffer<short>::CreateUninitialized(5), SizeVoxels(3, 2, 1)),
                 std::invalid_argument);
}

// A slice that cannot be written fails the stacking with its own error instead of leaving stale voxels behind.
TEST(ImageBlock, UnreadableStackedSliceFailsTheBlock)
{
    std::vector<std::shared_ptr<IBitmapSource>> slices = IndexedSlices(SizeVoxels(3, 2, 4));
    slices[2] = std::make_shared<UnreadableSlice>();
    // The error must reach the caller with its type and text unchanged, whether or not bitmaps are
    // preloaded.
    for (unsigned long preload : {0ul, 2ul}) {
        BitmapSourcesDenseVolumeSource stack(slices);
        stack.SetPreloadingBitmapCount(preload);
        ExpectThrowWith<std::runtime_error>([&] { CreateImageBlock(stack, S3(1, 1, 1), Plain()); }, "slice unreadable");
    }
}
