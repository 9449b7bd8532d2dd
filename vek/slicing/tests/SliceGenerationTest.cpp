/*
 * Checks how slice images are computed, from the splitting of rows over threads up to whole
 * generators and X-ray slices. CalculateBitmap and ComputeRowsInParallel call their functions from
 * several threads, so a test that records calls in a container guards it with a mutex or fixes the
 * count at one thread. Pixel values are chosen so that the volume point or the ray behind them can
 * be read back from the number. SliceThreads holds the thread count for the length of a test,
 * since the expected row blocks depend on it.
 */
#include "TestHelpers.h"
#include "vek/slicing/CalculateSlice.h"
#include "vek/slicing/CalculateXRay.h"
#include "vek/slicing/PanoramicSliceGeometryGenerator.h"
#include "vek/slicing/ParallelSliceGeometryGenerator.h"
#include "vek/slicing/SliceGenerator.h"
#include "vek/slicing/SliceThreadCount.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

using namespace vek;
using namespace vek::testing_helpers;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Fixes the thread count for one test, so row splits are the same on every machine.
class SliceThreads
{
public:
    explicit SliceThreads(unsigned i_count) { SetSliceThreadCount(i_count); }
    // Resetting in the destructor covers a test that an assertion or exception leaves early. A
    // count of 0 gives up the fixed number.
    ~SliceThreads() { SetSliceThreadCount(0); }
};

// A slice point (u, v) of this plane is the volume point (u, 0, v).
SliceGeometry Plane30x20()
{
    return SliceGeometry(Frame<double>(P3(0, 0, 0), V3(1, 0, 0), V3(0, 0, 1), 30, 20));
}

// Moves the plane along y, so at position p the slice point (u, v) is the volume point (u, p, v),
// with p clamped to 0 to 10.
std::unique_ptr<ISliceGeometryGenerator> Axial()
{
    return std::make_unique<ParallelSliceGeometryGenerator>(Plane30x20(), V3(0, 1, 0), Range<double>(0, 10));
}

double Pixel(Slice const& i_slice, unsigned long i_row, unsigned long i_column)
{
    return i_slice.GetImage().GetPixel(i_row, i_column);
}

} // namespace

TEST(CalculateBitmap, SplitsRowsIntoContiguousBlocks)
{
    using Blocks = std::vector<std::pair<unsigned long, unsigned long>>;
    // Ten rows over four threads leave two rows over after two each; they go to the middle blocks,
    // and the calling thread keeps a short one.
    EXPECT_EQ(Blocks({{0, 2}, {2, 3}, {5, 3}, {8, 2}}), internal::SplitRows(10, 4));
    EXPECT_EQ(Blocks({{0, 1}}), internal::SplitRows(1, 8));
    // There are no more blocks than rows, so none is empty when the threads outnumber the rows.
    EXPECT_EQ(Blocks({{0, 1}, {1, 1}, {2, 1}}), internal::SplitRows(3, 8));
    EXPECT_EQ(Blocks({{0, 7}}), internal::SplitRows(7, 1));

    // Blocks not yet claimed by a woken worker go to whichever thread is free first, so which thread computes
    // which further block varies from call to call; the blocks, each on one thread, and the caller's first block
    // do not. Repeated, so that both the caller and the workers get to claim blocks.
    const SliceThreads threads(4);
    for (int call = 0; call < 50; ++call) {
        SCOPED_TRACE(call);
        std::mutex mutex;
        std::map<unsigned long, std::thread::id> rowThreads;
        std::map<std::pair<unsigned long, unsigned long>, int> computed;
        const Bitmap<PixelFormat::Double> bitmap =
            CalculateBitmap<PixelFormat::Double>(SizePixels(3, 10), [&](unsigned long i_column, unsigned long i_row) {
                // The pixel function runs on several threads at once and both maps are shared. The
                // checks further down need no lock, because the call returns only after the blocks
                // have finished.
                std::lock_guard<std::mutex> lock(mutex);
                rowThreads[i_row] = std::this_thread::get_id();
                ++computed[{i_column, i_row}];
                return double(i_row * 10 + i_column);
            });
        for (unsigned long row = 0; row < 10; ++row) {
            for (unsigned long column = 0; column < 3; ++column) {
                EXPECT_EQ(double(row * 10 + column), bitmap.GetPixel(row, column));
                // Each pixel is computed exactly once; a block claimed by two threads would show
                // as 2.
                EXPECT_EQ(1, (computed[{column, row}]));
            }
        }
        const std::thread::id caller = std::this_thread::get_id();
        EXPECT_EQ(caller, rowThreads[0]);
        EXPECT_EQ(caller, rowThreads[1]);
        // The blocks {2, 3}, {5, 3} and {8, 2} of the split, written out as rows. One thread may
        // take several of them, so only rows within a block are compared.
        const std::vector<std::vector<unsigned long>> workerBlocks = {{2, 3, 4}, {5, 6, 7}, {8, 9}};
        for (const auto& block : workerBlocks) {
            for (unsigned long row : block) {
                EXPECT_EQ(rowThreads[block.front()], rowThreads[row]);
            }
        }
    }
}

TEST(ComputeRowsInParallel, CheapRowsGoToFewerLargerBlocks)
{
    const SliceThreads threads(4);
    struct Case
    {
        unsigned long rows;
        unsigned long minRowsPerBlock;
        std::vector<std::pair<unsigned long, unsigned long>> blocks;
    };
    // The minimum lowers the number of blocks to the rows divided by it, rounded down, but not
    // below one. With four threads, 10 rows of at least 4 give 2 blocks, at least 3 give 3 blocks,
    // and 3 rows of at least 4 stay one block. A minimum of 0 acts like 1.
    const Case cases[] = {
        {10, 1, {{0, 2}, {2, 3}, {5, 3}, {8, 2}}}, {10, 4, {{0, 5}, {5, 5}}},
        {10, 3, {{0, 3}, {3, 4}, {7, 3}}},         {3, 4, {{0, 3}}},
        {10, 0, {{0, 2}, {2, 3}, {5, 3}, {8, 2}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.rows << " rows, blocks of at least " << test.minRowsPerBlock);
        std::mutex mutex;
        std::vector<std::pair<unsigned long, unsigned long>> blocks;
        std::thread::id firstBlockThread;
        internal::ComputeRowsInParallel(
            test.rows,
            [&](unsigned long i_first, unsigned long i_count) {
                std::lock_guard<std::mutex> lock(mutex);
                blocks.emplace_back(i_first, i_count);
                if (i_first == 0) {
                    firstBlockThread = std::this_thread::get_id();
                }
            },
            test.minRowsPerBlock);
        // Blocks are recorded in the order the threads reach them, which varies, so they are
        // sorted by first row before comparing.
        std::sort(blocks.begin(), blocks.end());
        EXPECT_EQ(test.blocks, blocks);
        // The block starting at row 0 belongs to the calling thread, however few blocks there are.
        EXPECT_EQ(std::this_thread::get_id(), firstBlockThread);
    }
}

TEST(CalculateBitmap, SlicesComputedAtOnceShareTheWorkerThreads)
{
    const SliceThreads threads(4);
    std::atomic<int> busy{0};
    std::atomic<int> mostBusy{0};
    auto computeOne = [&] {
        CalculateBitmap<PixelFormat::Double>(SizePixels(1, 24), [&](unsigned long, unsigned long) {
            const int now = ++busy;
            int seen = mostBusy.load();
            // Raises the maximum without a lock. A failed exchange reloads seen with the current
            // value, so the loop ends once this thread has stored now or another has stored at
            // least as much.
            while (now > seen && !mostBusy.compare_exchange_weak(seen, now)) {
            }
            // Holds each pixel long enough for the three computations to overlap; without it one
            // could end before the next begins.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --busy;
            return 0.0;
        });
    };
    std::vector<std::thread> callers;
    for (int i = 0; i < 3; ++i) {
        callers.emplace_back(computeOne);
    }
    for (std::thread& caller : callers) {
        caller.join();
    }
    // Three calling threads plus at most three workers between them.
    EXPECT_LE(mostBusy.load(), 6);
    // The three calling threads work on their own slices whether or not they get a worker.
    EXPECT_GE(mostBusy.load(), 3);
}

TEST(CalculateBitmap, ExceptionLeavesAfterEveryRowThreadStopped)
{
    const SliceThreads threads(4);
    std::atomic<int> running{0};
    auto throwing = [&](unsigned long i_column, unsigned long i_row) {
        ++running;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Lowered before the throw, so the failing pixel does not itself leave a count behind.
        --running;
        if (i_row == 7 && i_column == 0) {
            throw std::runtime_error("pixel failed");
        }
        return 0.0;
    };
    ExpectThrowWith<std::runtime_error>([&] { CalculateBitmap<PixelFormat::Double>(SizePixels(4, 10), throwing); },
                                        "pixel failed");
    // The lambda and its counters live on this stack frame, so no worker may still be using them
    // once the exception arrives. A worker still inside a pixel would show as a count above 0.
    EXPECT_EQ(0, running.load());

    // Blocks 1 and 3 fail; whichever ends first, block 1's failure leaves, and the calling thread's own
    // failure goes before both.
    for (const unsigned long callerRow : {99ul, 0ul}) {
        for (int call = 0; call < 10; ++call) {
            const std::string expected = callerRow == 0 ? "row 0" : "row 2";
            ExpectThrowWith<std::runtime_error>(
                [&] {
                    CalculateBitmap<PixelFormat::Double>(SizePixels(1, 10), [&](unsigned long, unsigned long i_row) {
                        // Delays block 1, so that block 3 with row 8 tends to fail earlier in
                        // time. The expected message then shows that block order decides, not
                        // time.
                        if (i_row == 2) {
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        }
                        if (i_row == callerRow || i_row == 2 || i_row == 8) {
                            throw std::runtime_error("row " + std::to_string(i_row));
                        }
                        return 0.0;
                    });
                },
                expected.c_str());
        }
    }

    const SliceThreads single(1);
    std::set<std::thread::id> used;
    CalculateBitmap<PixelFormat::Double>(SizePixels(2, 9), [&](unsigned long, unsigned long) {
        // No lock is needed: with a count of one, the calling thread computes the rows alone.
        used.insert(std::this_thread::get_id());
        return 1.0;
    });
    EXPECT_EQ(std::set<std::thread::id>({std::this_thread::get_id()}), used);
}

TEST(CalculateSlice, SamplesPixelCentresWithRowZeroAtTheTop)
{
    const SliceGeometry geometry = Plane30x20();
    std::mutex mutex;
    std::vector<Point<double, 2>> points;
    const Slice slice = CalculateSlice(geometry, SizePixels(6, 4), [&](Point<double, 2> const& i_point) {
        std::lock_guard<std::mutex> lock(mutex);
        points.push_back(i_point);
        // Multiplying u by 100 keeps it apart from v in the result, so swapped coordinates would
        // change the value.
        return i_point[0] * 100 + i_point[1];
    });
    EXPECT_EQ(24u, points.size());
    // A frame of 30 by 20 over 6 by 4 pixels has pixels of 5 by 5, so the top left centre is (2.5,
    // 17.5) and the bottom right one is (27.5, 2.5).
    EXPECT_EQ(2.5 * 100 + 17.5, Pixel(slice, 0, 0));
    EXPECT_EQ(27.5 * 100 + 2.5, Pixel(slice, 3, 5));
    EXPECT_EQ((Size<double, 2>(5.0, 5.0)), slice.GetPixelSize());

    ExpectThrowWith<std::invalid_argument>(
        [&] { CalculateSlice(geometry, SizePixels(0, 5), [](Point<double, 2> const&) { return 0.0; }); },
        "i_texture_size is empty but the slice geometry is not");
    ExpectThrowWith<std::invalid_argument>(
        [&] { CalculateSlice(geometry, SizePixels(5, 0), [](Point<double, 2> const&) { return 0.0; }); },
        "i_texture_size is empty but the slice geometry is not");

    // A contour whose points coincide yields no frames, so an empty texture size is accepted here
    // and the result is an empty image.
    const SliceGeometry noFrames(MakePolyline({P3(1, 1, 1), P3(1, 1, 1)}), V3(0, 0, 1), 4);
    const Slice empty = CalculateSlice(noFrames, SizePixels(), [](Point<double, 2> const&) { return 1.0; });
    EXPECT_EQ(SizePixels(), empty.GetImage().GetSize());
    EXPECT_EQ((Size<double, 2>(0.0, 0.0)), empty.GetPixelSize());
}

TEST(SuggestTextureSize, NoPixelSpansMoreThanOneVoxel)
{
    const SliceGeometry diagonal(Frame<double>(P3(0, 0, 0), V3(1, 1, 0), V3(0, 0, 1), 30, 10));
    // Along the diagonal one voxel spans 0.25 * sqrt(2), about 0.354, and 30 / 0.354 is about
    // 84.9, rounded up to 85. Upwards it is 10 / 0.5 = 20.
    EXPECT_EQ(SizePixels(85, 20), SuggestTextureSize(diagonal, Size<double, 3>(0.25, 0.25, 0.5)));
    const SliceGeometry alongX(Frame<double>(P3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), 30, 10));
    // 30 / 0.5 = 60 and 10 / 0.125 = 80. The tiny z size plays no part, since the frame does not
    // extend along z.
    EXPECT_EQ(SizePixels(60, 80), SuggestTextureSize(alongX, Size<double, 3>(0.5, 0.125, 0.001)));
    // The bent contour takes the smallest step of its frames.
    const SliceGeometry bent(MakePolyline({P3(0, 0, 0), P3(4, 0, 0), P3(4, 4, 0)}), V3(0, 0, 1), 2);
    // The side along x would allow steps of 1, the one along y needs 0.25. The smaller step
    // applies to the whole length of 8, giving 32 columns; the height gives 2 / 0.5 = 4 rows.
    EXPECT_EQ(SizePixels(32, 4), SuggestTextureSize(bent, Size<double, 3>(1.0, 0.25, 0.5)));
}

TEST(SuggestTextureSize, RefusesVoxelSizesThatAreNotFiniteAndPositive)
{
    const SliceGeometry alongX(Frame<double>(P3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), 30, 10));
    const double infinity = std::numeric_limits<double>::infinity();
    using S3 = Size<double, 3>;
    // Negative components are refused by the size itself.
    const S3 voxelSizes[] = {S3(0.0, 0.5, 0.5), S3(0.5, 0.0, 0.5), S3(0.5, infinity, 0.5), S3(0.5, 0.5, std::nan(""))};
    for (const Size<double, 3>& voxelSize : voxelSizes) {
        SCOPED_TRACE(::testing::Message() << voxelSize[0] << " " << voxelSize[1] << " " << voxelSize[2]);
        ExpectThrowWith<std::invalid_argument>([&] { SuggestTextureSize(alongX, voxelSize); },
                                               "i_voxel_size must be finite and strictly positive");
    }
    // Tiny voxels on a large frame: a pixel count beyond an unsigned long.
    const SliceGeometry large(Frame<double>(P3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), 1e6, 1e6));
    // Each side would need about 1e12 pixels, which a 64-bit count can hold; their product of 1e24
    // is beyond it.
    ExpectThrowWith<std::invalid_argument>([&] { SuggestTextureSize(large, Size<double, 3>(1e-6, 1e-6, 1e-6)); },
                                           "the suggested texture size of i_geometry has too many pixels");
}

TEST(CalculateSliceThroughVolume, RefusesSizesWhosePixelCountOverflows)
{
    const SliceGeometry geometry = Plane30x20();
    bool called = false;
    const auto value = [&](P3 const&) {
        called = true;
        return 0.0;
    };
    // With a 64-bit unsigned long the first two products are exactly 2^64 and wrap to 0. The third
    // wraps to 2^63 - 3, a large number that is not zero, so testing the product for zero would
    // not catch it.
    const SizePixels sizes[] = {SizePixels(1ul << 33, 1ul << 31), SizePixels(1ul << 32, 1ul << 32),
                                SizePixels(3, std::numeric_limits<unsigned long>::max() / 2)};
    for (const SizePixels& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.GetWidth() << " x " << size.GetHeight());
        ExpectThrowWith<std::invalid_argument>([&] { CalculateSliceThroughVolume(geometry, size, value); },
                                               "i_texture_size has more pixels than a slice image can hold");
    }
    // The size has to be refused before any pixel is computed or stored.
    EXPECT_FALSE(called);
}

TEST(SliceGenerator, ResamplesTheVolumeAtEachPosition)
{
    // The weights 1, 10 and 100 keep the parts of x, y and z apart in the expected sums.
    const SliceGenerator fixed = SliceGenerator::CreateResamplingSliceGenerator(
        Axial(), SizePixels(3, 2), [](P3 const& i_point) { return i_point[0] + 10 * i_point[1] + 100 * i_point[2]; });
    EXPECT_EQ(Range<double>(0, 10), fixed.GetSliceGeometryGenerator().GetPositionRange());
    const Slice slice = fixed.Generate(4);
    ASSERT_EQ(SizePixels(3, 2), slice.GetImage().GetSize());
    // Pixels are 10 by 10, so the top left centre is u = 5, v = 15. At position 4 that is the
    // point (5, 4, 15), or 5 + 40 + 1500.
    EXPECT_DOUBLE_EQ(5 + 40 + 1500, Pixel(slice, 0, 0));
    EXPECT_DOUBLE_EQ(25 + 40 + 500, Pixel(slice, 1, 2));
    // Position 12 is clamped to 10, which makes the y part 100.
    EXPECT_DOUBLE_EQ(5 + 100 + 1500, Pixel(fixed.Generate(12), 0, 0));

    const SliceGenerator suggested = SliceGenerator::CreateResamplingSliceGenerator(
        std::make_unique<PanoramicSliceGeometryGenerator>(SliceGeometry(LContour(), V3(0, 0, 1), 2),
                                                          Range<double>(-1, 1)),
        Size<double, 3>(0.5, 0.5, 0.5), [](P3 const&) { return 1.0; });
    // With a voxel size the texture size follows each generated geometry: the L has length 4 at
    // position 0 and so 8 columns, but length 2 at position -1 and so 4.
    EXPECT_EQ(SizePixels(8, 4), suggested.Generate(0).GetImage().GetSize());
    EXPECT_EQ(SizePixels(4, 4), suggested.Generate(-1).GetImage().GetSize());

    ExpectThrowWith<std::invalid_argument>(
        [] {
            SliceGenerator(
                nullptr, [](SliceGeometry const&) { return SizePixels(); }, nullptr);
        },
        "ip_slice_geometry_generator cannot be nullptr.");
    const char* notCallable = "i_get_volume_value is not callable.";
    // The factory functions check the volume function when the generator is made, so the mistake
    // shows before the first slice is asked for.
    ExpectThrowWith<std::invalid_argument>(
        [] { SliceGenerator::CreateResamplingSliceGenerator(Axial(), SizePixels(3, 2), nullptr); }, notCallable);
    ExpectThrowWith<std::invalid_argument>(
        [] { SliceGenerator::CreateResamplingSliceGenerator(Axial(), Size<double, 3>(1, 1, 1), nullptr); },
        notCallable);
    ExpectThrowWith<std::invalid_argument>(
        [] { SliceGenerator::CreateXRaySliceGenerator(Axial(), -1, 1, 0.5, SizePixels(3, 2), nullptr); }, notCallable);
    ExpectThrowWith<std::invalid_argument>(
        [] {
            SliceGenerator::CreateXRaySliceGenerator(Axial(), -1, 1, 0.5, Size<double, 3>(1, 1, 1), nullptr,
                                                     [](double) { return 0.0; });
        },
        notCallable);
    // The constructor itself accepts empty functions; they fail only when Generate calls them.
    const SliceGenerator withoutFunctions(Axial(), nullptr, nullptr);
    EXPECT_THROW(withoutFunctions.Generate(1), std::bad_function_call);
}

TEST(CalculateXRay, AbsorbsAlongTheFocalNormals)
{
    const AttenuationCoefficientFromHounsfieldDensity attenuation;
    EXPECT_DOUBLE_EQ(0.16197, attenuation(0));
    // The slope differs on the two sides of 0: 0.16623 per 1000 above it and 0.14823 below.
    EXPECT_NEAR(0.32820, attenuation(1000), 1e-12);
    EXPECT_NEAR(0.01374, attenuation(-1000), 1e-12);
    // Continuing the lower slope to -2000 would give about -0.134; negative absorption is cut off
    // at 0, and a NaN density counts as 0 too.
    EXPECT_EQ(0.0, attenuation(-2000));
    EXPECT_EQ(0.0, attenuation(NaN));

    const SliceGeometry panorama(LContour(), V3(0, 0, 1), 3);
    // The ray is 10 long with a constant 0.16197 per unit, so the exponent is 1.6197. Density NaN
    // absorbs nothing, which leaves those pixels at 0.
    const Slice water = CalculateXRay(panorama, -5, 5, SizePixels(4, 3), 0.5, [](P3 const&) { return 0.0; });
    const Slice outside = CalculateXRay(panorama, -5, 5, SizePixels(4, 3), 0.5, [](P3 const&) { return NaN; });
    for (unsigned long row = 0; row < 3; ++row) {
        for (unsigned long column = 0; column < 4; ++column) {
            EXPECT_NEAR(1.0 - std::exp(-1.6197), Pixel(water, row, column), 1e-12);
            EXPECT_NEAR(0.802, Pixel(water, row, column), 5e-4);
            EXPECT_EQ(0.0, Pixel(outside, row, column));
        }
    }

    // One pixel: its ray starts at the middle vertex, half way up, and runs along the vertex normal.
    std::mutex mutex;
    std::vector<P3> samples;
    // The L is 4 long and the slice 3 high, so the only pixel's centre is at length 2, the corner,
    // and height 1.5.
    const Slice ray = CalculateXRay(
        panorama, -1, 1, SizePixels(1, 1), 0.25,
        [&](P3 const& i_point) {
            std::lock_guard<std::mutex> lock(mutex);
            samples.push_back(i_point);
            return 2.0;
        },
        [](double i_density) { return i_density; });
    // The third function passes the density on as the coefficient, so 2 over a length of 2 gives
    // the exponent 4. Nine samples weighted 0.25 each would give 4.5, so the ends must count for
    // less.
    EXPECT_NEAR(1.0 - std::exp(-4.0), Pixel(ray, 0, 0), 1e-12);
    // From -1 to 1 in steps of 0.25 there are eight steps and, with both ends, nine samples.
    ASSERT_EQ(9u, samples.size());
    const V3 normal = V3(1, -1, 0) / std::sqrt(2.0);
    // With a single pixel the samples come from one ray, so their recorded order is the order
    // along it, from the start offset to the end offset.
    ExpectNear(P3(2, 0, 1.5) - normal, samples.front());
    ExpectNear(P3(2, 0, 1.5) + normal, samples.back());

    ExpectThrowWith<std::invalid_argument>([&] { CalculateXRay(panorama, -5, 5, SizePixels(4, 3), 0.5, nullptr); },
                                           "i_get_density_at must be callable.");
    ExpectThrowWith<std::invalid_argument>(
        [&] {
            CalculateXRay(
                panorama, -5, 5, SizePixels(4, 3), 0.5, [](P3 const&) { return 0.0; }, nullptr);
        },
        "i_get_attenuation_coefficient_from_density must be callable.");
    ExpectThrowWith<std::invalid_argument>(
        [&] { CalculateXRay(panorama, -5, 5, SizePixels(0, 3), 0.5, [](P3 const&) { return 0.0; }); },
        "i_texture_size is empty but the slice geometry is not");
}

TEST(CalculateXRay, GeometryWithoutFramesGivesAnEmptyImage)
{
    // A contour shrunk to a point has no frames and no focal normals either.
    const SliceGeometry point(MakePolyline({P3(0, 2, 0), P3(0, 2, 0), P3(0, 2, 0)}), V3(0, 0, 1), 3);
    // Without frames the texture size does not matter: an empty size and one of 4 by 4 both give
    // an empty image.
    for (const SizePixels& size : {SizePixels(), SizePixels(4, 4)}) {
        const Slice empty = CalculateXRay(point, -5, 5, size, 0.5, [](P3 const&) { return 0.0; });
        EXPECT_EQ(SizePixels(), empty.GetImage().GetSize());
    }

    // At its lower limit the L contour's layer collapses onto its focal point.
    const auto generator =
        SliceGenerator::CreateXRaySliceGenerator(std::make_unique<PanoramicSliceGeometryGenerator>(
                                                     SliceGeometry(LContour(), V3(0, 0, 1), 3), Range<double>(-5, 5)),
                                                 -5, 5, 0.5, SizePixels(2, 2), [](P3 const&) { return 0.0; });
    // Rounding may leave a tiny width instead of exactly 0, so the layer can still have frames;
    // generating it must work either way.
    EXPECT_LT(generator.Generate(-2).GetGeometry().GetSize()[0], 1e-9);

    // Unlike the density function, a null attenuation function passes creation and is refused only
    // when a slice is generated.
    const auto noAbsorption = SliceGenerator::CreateXRaySliceGenerator(
        std::make_unique<PanoramicSliceGeometryGenerator>(SliceGeometry(LContour(), V3(0, 0, 1), 3),
                                                          Range<double>(0, 0)),
        -5, 5, 0.5, SizePixels(2, 2), [](P3 const&) { return 0.0; }, nullptr);
    ExpectThrowWith<std::invalid_argument>([&] { noAbsorption.Generate(0); },
                                           "i_get_attenuation_coefficient_from_density must be callable.");
}
