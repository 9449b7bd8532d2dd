/*
 * Compares generated slices, pixel by pixel and bit by bit, with a slow reference computed from
 * public calls. Blocks of four pixel formats are filled with repeatable pseudo-random values and
 * sampled through parallel, cross-sectional and panoramic geometries. For each pixel the reference
 * finds the centre in slice coordinates, maps it to space and interpolates between eight voxels;
 * the X-ray test also integrates such samples along the contour normal. Because equality is exact,
 * the reference's order of floating-point operations matters: an algebraically equal rewrite may
 * change the last bits and fail the tests.
 */
#include "TestHelpers.h"
#include "VekUtility/IntegrateTrapezoidalRule.h"
#include "vek/imaging/ImageBlock.h"
#include "vek/imaging/ImageBlockSampler.h"
#include "vek/math3d/TrilinearInterpolation.h"
#include "vek/slicing/CalculateXRay.h"
#include "vek/slicing/CrossSectionalSliceGeometryGenerator.h"
#include "vek/slicing/PanoramicSliceGeometryGenerator.h"
#include "vek/slicing/ParallelSliceGeometryGenerator.h"
#include "vek/slicing/SliceFocalNormals.h"
#include "vek/slicing/SliceGenerator.h"
#include "vek/slicing/SliceThreadCount.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

using namespace vek;
using namespace vek::testing_helpers;

// Slices of image blocks go through typed, inlined samplers and per-column curve points; these tests hold
// them to the values of the plain per-pixel computation: the pixel centre's point from
// SliceGeometry::GetPointAt, the voxel octet of the dense volume, TrilinearInterpolation.
namespace {

// Counts and spacings differ on every axis, so mixed-up axes change the result. The block measures
// about 6.9 x 7.65 x 6.6.
const SizeVoxels BlockSize(23, 17, 11);
const Size<double, 3> VoxelSize(0.3, 0.45, 0.6);

template <PixelFormat F> std::unique_ptr<IRegularImageBlock> MakeBlock(double i_lowest, double i_highest)
{
    std::vector<PixelRawTypeT<F>> values(BlockSize.GetNbVoxels());
    // A fixed seed gives the same voxels on every run.
    std::uint32_t state = 12345;
    for (auto& value : values) {
        // The unsigned arithmetic wraps modulo 2^32, which the language defines.
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves a 24-bit number, and dividing by 2^24 brings it into [0,
        // 1). Integer formats truncate, so the range 0 to 255 yields values up to 254.
        value = static_cast<PixelRawTypeT<F>>(i_lowest + (i_highest - i_lowest) * (state >> 8) / double(1u << 24));
    }
    return std::make_unique<ImageBlock<F>>(DenseVolume<F>(std::move(values), BlockSize), VoxelSize);
}

// The block's value as computed per point, through its public pieces.
double PlainSample(IRegularImageBlock const& i_block, P3 const& i_point)
{
    if (!i_block.GetPhysicalBounds().Contains(i_point)) {
        // NaN marks points outside the block; the X-ray reference tests for it.
        return std::numeric_limits<double>::quiet_NaN();
    }
    const Size<double, 3>& voxel = i_block.GetVoxelSize();
    // This box spans the first to the last voxel centre. A point in the outer half voxel is moved
    // onto it, so x = 0.1 becomes 0.15 and takes the border voxel's value along that axis.
    const Rect<double, 3> centres(P3(0.5 * voxel[0], 0.5 * voxel[1], 0.5 * voxel[2]),
                                  i_block.GetPhysicalSize().GetAsVector() - voxel.GetAsVector());
    const P3 clamped = centres.Clamp(i_point);
    unsigned long index[3];
    P3 fraction;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const double u = (clamped[axis] - 0.5 * voxel[axis]) / voxel[axis];
        // The clamped coordinate is not negative, so truncation rounds down. For x = 1.0, u = (1.0
        // - 0.15) / 0.3 = 2.83, which gives index 2 and fraction 0.83.
        index[axis] = static_cast<unsigned long>(u);
        fraction[axis] = u - static_cast<double>(index[axis]);
    }
    std::array<double, 8> values;
    for (std::size_t corner = 0; corner < 8; ++corner) {
        Point<unsigned long, 3> at(index[0], index[1], index[2]);
        for (std::size_t axis = 0; axis < 3; ++axis) {
            // Bit 0 of the corner number steps along x, bit 1 along y and bit 2 along z, so corner
            // 5 is the neighbour in x and z.
            if ((corner >> axis) & 1) {
                // At the last voxel there is no upper neighbour, so the voxel stands in for it.
                // The limit comes from BlockSize, so only blocks of that size may be passed in.
                at[axis] = std::min(at[axis] + 1, BlockSize[axis] - 1);
            }
        }
        values[corner] = i_block.GetValueAt(at);
    }
    return TrilinearInterpolation(values, fraction);
}

Point<double, 2> PixelCentre(SliceGeometry const& i_geometry, SizePixels const& i_size, unsigned long i_row,
                             unsigned long i_column)
{
    const double pixelWidth = i_geometry.GetSize()[0] / static_cast<double>(i_size.GetWidth());
    const double pixelHeight = i_geometry.GetSize()[1] / static_cast<double>(i_size.GetHeight());
    // Row 0 is the top of the image while slice heights grow upwards. With height 10 and 5 rows,
    // row 0 lies at 9 and row 4 at 1.
    return Point<double, 2>(0.5 * pixelWidth + static_cast<double>(i_column) * pixelWidth,
                            (i_geometry.GetSize()[1] - 0.5 * pixelHeight) - static_cast<double>(i_row) * pixelHeight);
}

void ExpectSameBits(std::function<double(unsigned long, unsigned long)> const& i_expected, Slice const& i_slice)
{
    const SizePixels size = i_slice.GetImage().GetSize();
    // Without this check an empty image would pass with nothing compared. A failing ASSERT returns
    // from this helper only, not from the calling test.
    ASSERT_GT(size.GetNbPixels(), 0u);
    unsigned long differing = 0;
    for (unsigned long row = 0; row < size.GetHeight(); ++row) {
        for (unsigned long column = 0; column < size.GetWidth(); ++column) {
            const double expected = i_expected(row, column);
            const double actual = i_slice.GetImage().GetPixel(row, column);
            // Comparing bytes lets equal NaN patterns match, which == would not, and tells 0.0
            // from -0.0. The counter rises for every mismatch, but only the first three are
            // printed; the total is checked at the end.
            if (std::memcmp(&expected, &actual, sizeof(double)) != 0 && ++differing <= 3) {
                ADD_FAILURE() << "pixel (" << row << ", " << column << "): " << expected << " != " << actual;
            }
        }
    }
    EXPECT_EQ(0u, differing);
}

// An arch over the block that leaves it at both ends, so that outside points and clamping are met.
SliceGeometry Arch()
{
    std::vector<P3> points;
    for (int i = 0; i <= 12; ++i) {
        // The 13 points run from x = -0.8 to x = 7.6, past the block's extent of 0 to 6.9, and
        // peak at y = 6.5.
        const double angle = M_PI * i / 12.0;
        points.emplace_back(3.4 - 4.2 * std::cos(angle), 1.0 + 5.5 * std::sin(angle), 0.2);
    }
    return SliceGeometry(MakePolyline(points), V3(0.1, 0, 1), 6.2);
}

std::unique_ptr<ISliceGeometryGenerator> ObliquePlanes()
{
    // The plane is tilted against all three block axes, so the interpolation fractions vary along
    // each of them.
    const Frame<double> frame(P3(-0.4, 0.2, 0.1), V3(1, 0.3, 0.2), V3(-0.1, 0.2, 1), 7.9, 6.3);
    return std::make_unique<ParallelSliceGeometryGenerator>(SliceGeometry(frame), V3(0.2, 1, 0), Range<double>(0, 8));
}

struct Case
{
    const char* name;
    // Holds a factory rather than a block, so voxels are created only when a test reaches the
    // case.
    std::function<std::unique_ptr<IRegularImageBlock>()> block;
};

const Case Blocks[] = {
    {"Int16", [] { return MakeBlock<PixelFormat::Int16>(-1024, 3000); }},
    {"UInt16", [] { return MakeBlock<PixelFormat::UInt16>(0, 65535); }},
    {"UInt8", [] { return MakeBlock<PixelFormat::UInt8>(0, 255); }},
    {"Float", [] { return MakeBlock<PixelFormat::Float>(-1000.5, 2000.25); }},
};

} // namespace

TEST(TypedSampling, ResampledSlicesOfEveryGeneratorKeepThePlainValues)
{
    for (const Case& blockCase : Blocks) {
        SCOPED_TRACE(blockCase.name);
        const std::unique_ptr<IRegularImageBlock> block = blockCase.block();
        const ImageBlockSampler sampler(*block);
        struct Generated
        {
            // Each generator is paired with a position that suits its own range, such as 3.3 on
            // [0, 8] or 0.7 on [-1.5, 2].
            SliceGenerator generator;
            double position;
        };
        std::vector<Generated> generators;
        generators.push_back(
            {SliceGenerator::CreateResamplingSliceGenerator(ObliquePlanes(), SizePixels(37, 29), sampler), 3.3});
        generators.push_back(
            {SliceGenerator::CreateResamplingSliceGenerator(ObliquePlanes(), VoxelSize, sampler), 5.0});
        generators.push_back({SliceGenerator::CreateResamplingSliceGenerator(
                                  std::make_unique<CrossSectionalSliceGeometryGenerator>(Arch(), 3.0, -2.5),
                                  SizePixels(31, 40), sampler),
                              4.1});
        generators.push_back(
            {SliceGenerator::CreateResamplingSliceGenerator(
                 std::make_unique<PanoramicSliceGeometryGenerator>(Arch(), Range<double>(-1.5, 2)), VoxelSize, sampler),
             0.7});
        // How the work is split between threads must not change a single bit.
        for (unsigned threads : {1u, 3u}) {
            SetSliceThreadCount(threads);
            for (const Generated& generated : generators) {
                const Slice slice = generated.generator.Generate(generated.position);
                // Two of the generators were given a voxel size instead of a pixel count, so the
                // image size is read back from the slice.
                const SizePixels size = slice.GetImage().GetSize();
                ExpectSameBits(
                    [&](unsigned long i_row, unsigned long i_column) {
                        const SliceGeometry& geometry = slice.GetGeometry();
                        return PlainSample(*block, geometry.GetPointAt(PixelCentre(geometry, size, i_row, i_column)));
                    },
                    slice);
            }
        }
        // The thread count is set by a free function and not per generator, so the 3 from the loop
        // is replaced before other work runs.
        SetSliceThreadCount(0);
    }
}

TEST(TypedSampling, XRaySlicesKeepThePlainValues)
{
    // The absolute value keeps attenuation from going negative for formats with negative
    // densities, so the integral stays at or above 0 and the pixel at or above 0.
    const std::function<double(double)> doubled = [](double i_density) { return 0.002 * std::abs(i_density); };
    for (const Case& blockCase : Blocks) {
        SCOPED_TRACE(blockCase.name);
        const std::unique_ptr<IRegularImageBlock> block = blockCase.block();
        const ImageBlockSampler sampler(*block);
        for (const bool hounsfield : {true, false}) {
            // The generator and the reference call the same attenuation function, so a mismatch
            // points to sampling or integration.
            const std::function<double(double)> attenuation =
                hounsfield ? std::function<double(double)>(AttenuationCoefficientFromHounsfieldDensity()) : doubled;
            const SliceGenerator generator = SliceGenerator::CreateXRaySliceGenerator(
                std::make_unique<PanoramicSliceGeometryGenerator>(Arch(), Range<double>(-1, 1)), -2.0, 1.7, 0.35,
                SizePixels(41, 23), sampler, attenuation);
            const Slice slice = generator.Generate(0.5);
            const SliceGeometry& geometry = slice.GetGeometry();
            // The normals come from the generated slice's contour, not from Arch(), because the
            // rays start on that contour's surface.
            const SliceFocalNormals<double> normals(geometry.GetUp(), geometry.GetLowerContour());
            ExpectSameBits(
                [&](unsigned long i_row, unsigned long i_column) {
                    const Point<double, 2> centre = PixelCentre(geometry, SizePixels(41, 23), i_row, i_column);
                    // One index serves both the start point and the normal, so both belong to the
                    // same place on the contour.
                    const PolylineIndex index = geometry.GetCurveLengthParameterization().ToIndex(centre[0]);
                    const P3 start = geometry.GetPointAt(index, centre[1]);
                    const V3 direction = normals.GetNormalAt(index);
                    const double integral = IntegrateTrapezoidalRule(
                        [&](double i_offset) {
                            const double density = PlainSample(*block, start + i_offset * direction);
                            // Points outside the block add nothing. Passing their NaN on would
                            // turn the whole integral into NaN.
                            return std::isnan(density) ? 0.0 : attenuation(density);
                        },
                        -2.0, 1.7, 0.35);
                    // An empty ray gives 0, and growing attenuation approaches 1. A constant 1.0
                    // over the length of 3.7 gives 1 - exp(-3.7), about 0.975.
                    return 1.0 - std::exp(-integral);
                },
                slice);
        }
    }
}
