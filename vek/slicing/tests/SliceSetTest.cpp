/*
 * Checks that a slice set places its positions correctly, computes a slice on first request and
 * then keeps it, and checks the size and coordinate mapping of a single slice. The set tests share
 * a generator that writes the slice position into its pixels and counts its runs in an atomic
 * owned by the test. Pixel values therefore tell which position was computed, and the counter
 * tells how often. The counter is captured by reference, so it has to be declared before the set
 * that uses it.
 */
#include "vek/slicing/SliceSet.h"
#include "TestHelpers.h"
#include "vek/slicing/ParallelSliceGeometryGenerator.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

using namespace vek;
using namespace vek::testing_helpers;
using P2 = Point<double, 2>;

namespace {

// A generator over [0, 8] whose slices are 2 x 1 images holding the position; counts its computations.
SliceGenerator CountingGenerator(std::atomic<int>& io_calls, bool i_fail_first = false)
{
    // The base plane lies at z = 0 and is swept along z, so a slice's z coordinate equals its
    // position.
    auto geometries = std::make_unique<ParallelSliceGeometryGenerator>(
        SliceGeometry(Frame<double>(P3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), 30, 20)), V3(0, 0, 1), Range<double>(0, 8));
    return SliceGenerator(
        std::move(geometries), [](SliceGeometry const&) { return SizePixels(2, 1); },
        [&io_calls, i_fail_first](SliceGeometry const& i_geometry, SizePixels const& i_size) {
            // The incremented value is kept in a local, so each run knows its own number even when
            // several threads compute at once.
            const int call = ++io_calls;
            // The delay makes it likely that two threads asking for the same slice overlap, which
            // the single-computation test depends on.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (i_fail_first && call == 1) {
                throw std::runtime_error("slice failed");
            }
            const double z = i_geometry.GetLowerContour().GetPointSequence().front()[2];
            return Slice(i_geometry, Bitmap<PixelFormat::Double>(CachedBitmapSource::Create<PixelFormat::Double>(
                                         std::vector<double>(i_size.GetNbPixels(), z), i_size)));
        });
}

} // namespace

TEST(SliceSet, SpreadsPositionsOverBinCentres)
{
    std::atomic<int> calls{0};
    // Four bins over [0, 8] are 2 wide, so their centres are 1, 3, 5 and 7; a single bin has its
    // centre at 4.
    EXPECT_EQ(std::vector<double>({1, 3, 5, 7}), SliceSet(CountingGenerator(calls), 4ul).GetPositions());
    EXPECT_EQ(std::vector<double>({4}), SliceSet(CountingGenerator(calls), 1ul).GetPositions());
    const SliceSet none(CountingGenerator(calls), 0ul);
    EXPECT_EQ(0u, none.GetNumberOfSlices());
    ExpectThrowWith<std::invalid_argument>([&] { none.GetSlice(0); },
                                           "i_index should be strictly smaller than GetNumberOfSlices()");
    // Neither building the sets nor the rejected index may trigger a computation.
    EXPECT_EQ(0, calls.load());
}

TEST(SliceSet, ExplicitPositionsMustLieInTheRange)
{
    std::atomic<int> calls{0};
    // Both ends of the range are valid, and neither order nor duplicates are changed.
    const SliceSet ends(CountingGenerator(calls), std::vector<double>{8, 0, 8});
    EXPECT_EQ(3u, ends.GetNumberOfSlices());
    EXPECT_EQ(8.0, ends.GetSlice(0).GetImage().GetPixel(0, 1));
    EXPECT_EQ(0.0, ends.GetSlice(1).GetImage().GetPixel(0, 0));
    const char* message = "At least on of the provided positions lies outside the valid range of the SliceGenerator.";
    // The first two values miss the range by the smallest of margins. NaN fails every ordered
    // comparison, so a check that only asks whether a value is below or above the range would let
    // it through.
    for (const double outside : {std::nextafter(8.0, 9.0), -1e-300, std::numeric_limits<double>::quiet_NaN()}) {
        ExpectThrowWith<std::invalid_argument>(
            [&] {
                SliceSet(CountingGenerator(calls), std::vector<double>{1, outside});
            },
            message);
    }
}

TEST(SliceSet, EachSliceIsComputedOnce)
{
    std::atomic<int> calls{0};
    const SliceSet set(CountingGenerator(calls), 8ul);
    Slice const* seen[2] = {nullptr, nullptr};
    // Each thread writes its own array element, and the elements are read only after both joins,
    // so the test itself has no data race.
    std::thread first([&] { seen[0] = &set.GetSlice(3); });
    std::thread second([&] { seen[1] = &set.GetSlice(3); });
    first.join();
    second.join();
    EXPECT_EQ(1, calls.load());
    EXPECT_EQ(seen[0], seen[1]);
    // Eight bins are 1 wide, so index 3 has its centre at 3.5.
    EXPECT_EQ(3.5, seen[0]->GetImage().GetPixel(0, 0));
    EXPECT_EQ(seen[0], &set.GetSlice(3));
    EXPECT_EQ(1, calls.load());
}

TEST(SliceSet, FailedSliceIsComputedAgain)
{
    std::atomic<int> calls{0};
    const SliceSet set(CountingGenerator(calls, true), 2ul);
    ExpectThrowWith<std::runtime_error>([&] { set.GetSlice(1); }, "slice failed");
    // An exception must not be stored as the result: the second request runs the generator again
    // and gets position 6, the centre of the upper of two bins.
    EXPECT_EQ(6.0, set.GetSlice(1).GetImage().GetPixel(0, 0));
    EXPECT_EQ(2, calls.load());
}

TEST(Slice, PixelSizeAndTextureCoordinates)
{
    const SliceGeometry geometry(Frame<double>(P3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), 30, 20));
    const Slice slice(geometry, Bitmap<PixelFormat::Double>(CachedBitmapSource::Create<PixelFormat::Double>(
                                    std::vector<double>(120 * 80), SizePixels(120, 80))));
    EXPECT_EQ((Size<double, 2>(0.25, 0.25)), slice.GetPixelSize());
    // Texture coordinates start at the top left while slice heights grow upwards, so height 20
    // maps to 0 and height 0 to 1.
    EXPECT_EQ(P2(0, 0), slice.GetTextureCoordinates(P2(0, 20)));
    EXPECT_EQ(P2(1, 1), slice.GetTextureCoordinates(P2(30, 0)));
    EXPECT_EQ(P2(7.5, 15), slice.GetSliceGeometryPoint(slice.GetTextureCoordinates(P2(7.5, 15))));

    // An image without pixels must give a pixel size of zero instead of a division by zero.
    const Slice empty(geometry, Bitmap<PixelFormat::Double>(CachedBitmapSource::CreateEmpty(PixelFormat::Double)));
    EXPECT_EQ((Size<double, 2>(0.0, 0.0)), empty.GetPixelSize());
    Slice assigned = empty;
    assigned = slice;
    EXPECT_EQ(slice.GetImage().GetSize(), assigned.GetImage().GetSize());
}
