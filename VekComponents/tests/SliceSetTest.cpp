/*
 * Checks slice sets from queueing to memory. A set queues one task per slice; a slice asked for
 * before its task ran is computed by the caller, and asking also moves the tasks of its neighbours
 * ahead. Computed slices are kept within a memory budget by their nearness to the focus, and one
 * that was given up is computed again to the same values. The SliceSetTest cases run against a
 * published task manager whose workers stay idle unless started, so the queue stands still, while
 * the SliceImages cases use their own SliceMemory and no manager.
 */
#include "VekComponents/SliceSet.h"
#include "VekComponents/GenerateSliceTask.h"
#include "VekComponents/internal/SliceMemory.h"

#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/views/PublishedTaskManager.h"
#include "testsupport/views/SettingsFile.h"
#include "testsupport/views/TestVolumes.h"

#include "vek/bitmap/Bitmap.h"
#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/bitmap/FilteredBitmap.h"
#include "vek/imaging/ImageBlockSampler.h"
#include "vek/slicing/ParallelSliceGeometryGenerator.h"
#include "vek/slicing/Slice.h"
#include "vek/slicing/SliceGenerator.h"
#include "vek/slicing/SliceGeometry.h"
#include "vek/slicing/SliceSet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

using TestSupport::GradientSphereBlock;
using P3 = vek::Point<double, 3>;
using V3 = vek::Vector<double, 3>;
using Picture = VekComponents::SliceSet::Picture;
using Call = Core::TaskManager::Call;
using VekComponents::Internal::SliceImages;
using VekComponents::Internal::SliceMemory;
using ValueFunction = std::function<double(const P3&)>;

// One slice of the generated block: 48 x 48 doubles.
constexpr std::size_t SliceSamples = 48 * 48;
// With 8-byte doubles this is 48 * 48 * 8 = 18432 bytes. The budgets below are written as
// multiples of it.
constexpr std::size_t SliceBytes = SliceSamples * sizeof(double);

// Axial slices of the generated block at the given positions (mm above its bottom), one pixel per voxel; the
// block's sampler unless another value function is given.
std::unique_ptr<vek::SliceSet> axialEngineSet(const std::shared_ptr<vek::IRegularImageBlock>& block,
                                              std::vector<double> positions, ValueFunction value = {})
{
    // The function captures the block along with the sampler built from it, which keeps the block
    // alive for as long as the engine set holds the function.
    if (!value)
        value = [block, sampler = vek::ImageBlockSampler(*block)](const P3& point) { return sampler(point); };
    const vek::Size<double, 3>& size = block->GetPhysicalSize();
    // The bottom plane is raised by 0.25 mm, so position p gives a slice at z = p + 0.25; position
    // 6 lands on 6.25, a voxel centre.
    const vek::SliceGeometry bottom(vek::Frame<double>(P3(0, 0, 0.25), V3(1, 0, 0), V3(0, 1, 0), size[0], size[1]));
    return std::make_unique<vek::SliceSet>(
        vek::SliceGenerator::CreateResamplingSliceGenerator(
            std::make_unique<vek::ParallelSliceGeometryGenerator>(bottom, V3(0, 0, 1), vek::Range<double>(0, size[2])),
            block->GetVoxelSize(), value),
        std::move(positions));
}

// The last position is included: 7 gives eight positions, 0 to 7. Position and slice index are
// then the same number, which makes distances to the focus easy to read.
std::vector<double> positionsFrom0To(int last)
{
    std::vector<double> positions;
    for (int position = 0; position <= last; ++position)
        positions.push_back(position);
    return positions;
}

// Compares the raw bytes, so NaN pixels with the same bits count as equal, which == would not
// allow. The sizes come first and && stops at a difference, so memcmp does not read past the
// shorter buffer.
bool sameValues(const vek::Slice& a, const vek::Slice& b)
{
    const vek::CachedBitmapSource& left = a.GetImage().GetSource();
    const vek::CachedBitmapSource& right = b.GetImage().GetSource();
    return left.GetSize() == right.GetSize() && left.GetBufferSize() == right.GetBufferSize() &&
           std::memcmp(left.GetBuffer(), right.GetBuffer(), left.GetBufferSize()) == 0;
}

// The block's sampler, counting its calls: each computed slice takes SliceSamples of them.
struct CountedSampler
{
    explicit CountedSampler(std::shared_ptr<vek::IRegularImageBlock> block) : block(std::move(block)) {}

    // The returned function holds this, so the object has to outlive the sets built with it; the
    // tests declare it before the images.
    ValueFunction function()
    {
        return [this, sampler = vek::ImageBlockSampler(*block)](const P3& point) {
            ++calls;
            return sampler(point);
        };
    }
    // The division drops a slice that is only partly sampled, so the result counts whole slices.
    long computedSlices() const { return calls / static_cast<long>(SliceSamples); }

    std::shared_ptr<vek::IRegularImageBlock> block;
    // Atomic, since slices can be sampled on several threads at once.
    std::atomic<long> calls{0};
};

// Asks isMissing and not get, because get would compute slices and so change what is kept.
std::set<std::size_t> keptIndices(const SliceImages& images)
{
    std::set<std::size_t> kept;
    for (std::size_t index = 0; index < images.getCount(); ++index) {
        if (!images.isMissing(index))
            kept.insert(index);
    }
    return kept;
}

// The sets queue their tasks with m_manager, so it has to be published before makeSet is called.
// Its workers run nothing until a test calls start.
class SliceSetTest : public ::testing::Test
{
protected:
    std::unique_ptr<VekComponents::SliceSet> makeSet(std::vector<double> positions, P3 origin = P3(0, 0, 0),
                                                     double offset = 0.0, double thickness = 0.5)
    {
        // Each call wraps a new engine set over the same block, so two sets with equal positions
        // share the voxels but not their computed slices.
        return std::make_unique<VekComponents::SliceSet>(axialEngineSet(m_block, std::move(positions)), origin, offset,
                                                         thickness);
    }

    std::shared_ptr<vek::IRegularImageBlock> m_block = GradientSphereBlock::create();
    TestSupport::PublishedTaskManager m_manager;
};

// The row stride passed is the width, so rows follow each other without gaps and two pictures
// compare as plain vectors. The copy stays valid whatever happens to the picture later.
std::vector<unsigned char> pixelsOf(const Picture& picture)
{
    const vek::SizePixels size = picture.GetSize();
    std::vector<unsigned char> pixels(size.GetWidth() * size.GetHeight());
    picture.WritePixels(reinterpret_cast<char*>(pixels.data()), pixels.size(), size.GetWidth());
    return pixels;
}

TEST_F(SliceSetTest, QueuesOneTaskPerSliceAndWithdrawsThemAllAtOnceWhenDestroyed)
{
    auto set = makeSet({0.0, 1.0, 2.0, 3.0});
    const std::vector<Call> added = m_manager.calls(Call::Add);
    ASSERT_EQ(4u, added.size());
    QList<std::shared_ptr<Core::Task>> tasks;
    for (const Call& call : added) {
        EXPECT_EQ(0, call.priority);
        ASSERT_EQ(1, call.tasks.size());
        EXPECT_FALSE(tasks.contains(call.tasks.front()));
        tasks.append(call.tasks.front());
    }
    EXPECT_EQ(tasks, m_manager->getQueuedTasks());

    // Forgets the recorded Add calls, so the one call counted below is the destructor's. It has to
    // be a single RemoveMany with the tasks in queued order, not one removal per slice.
    m_manager.clearCalls();
    TestSupport::LogCapture4cplus log;
    set.reset();
    ASSERT_EQ(1u, m_manager.calls().size());
    EXPECT_EQ(Call::RemoveMany, m_manager.calls().front().kind);
    EXPECT_EQ(tasks, m_manager.calls().front().tasks);
    EXPECT_TRUE(m_manager->getQueuedTasks().isEmpty());
    EXPECT_TRUE(log.contains("SliceSet: destroying slice set (4 slices)."));
}

TEST_F(SliceSetTest, EmptySetQueuesNothingAndLogsItsDestruction)
{
    auto set = makeSet({});
    EXPECT_EQ(0, set->getCount());
    // Calls of any kind are counted here, so adding an empty list of tasks would fail too.
    EXPECT_TRUE(m_manager.calls().empty());
    TestSupport::LogCapture4cplus log;
    set.reset();
    EXPECT_EQ(1u, log.find("SliceSet: destroying slice set (0 slices).").size());
}

// The destructor has to cope with a manager that is already gone, as when the manager is torn down
// first, and still log its line.
TEST_F(SliceSetTest, OutlivingTheTaskManagerWithdrawsNothing)
{
    auto set = makeSet({0.0, 1.0});
    m_manager.erase();
    ASSERT_EQ(nullptr, m_manager.get());
    TestSupport::LogCapture4cplus log;
    set.reset();
    EXPECT_TRUE(log.contains("SliceSet: destroying slice set (2 slices)."));
}

// The origin moves only the frames and the offset only the absolute position; getPosition stays
// the engine set's own value.
TEST_F(SliceSetTest, PositionsRangesAndFramesFollowTheEngineSetMovedByTheOrigin)
{
    const P3 origin(10.0, -20.0, 5.0);
    auto set = makeSet({0.0, 1.5, 4.25}, origin, 100.0, 0.5);
    ASSERT_EQ(3, set->getCount());
    EXPECT_EQ(0.5, set->getThickness());
    const double expected[] = {0.0, 1.5, 4.25};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(expected[i], set->getPosition(i));
        EXPECT_EQ(100.0, set->getAbsolutePosition(i) - set->getPosition(i));
        EXPECT_EQ(std::make_pair(expected[i], expected[i] + 0.5), set->getPositionsRange(i));
        const std::vector<vek::Frame<double>>& frames = set->getFrames(i);
        ASSERT_EQ(1u, frames.size());
        // For index 2 the z is 5 + 0.25 + 4.25 = 9.5. These numbers are exact in binary, so no
        // tolerance is needed.
        EXPECT_EQ(P3(10.0, -20.0, 5.0 + 0.25 + expected[i]), frames[0].GetOrigin());
        EXPECT_EQ(V3(1, 0, 0), frames[0].GetRight());
        EXPECT_EQ(V3(0, 1, 0), frames[0].GetUp());
        EXPECT_EQ(24.0, frames[0].GetWidth());
    }
    // The invokable getters are reachable through the meta-object system.
    int count = 0;
    // The getter is looked up by name at run time, so a getter that stopped being invokable would
    // still compile; invokeMethod would then return false.
    ASSERT_TRUE(QMetaObject::invokeMethod(set.get(), "getCount", Q_RETURN_ARG(int, count)));
    EXPECT_EQ(3, count);
    double absolute = 0.0;
    ASSERT_TRUE(
        QMetaObject::invokeMethod(set.get(), "getAbsolutePosition", Q_RETURN_ARG(double, absolute), Q_ARG(int, 1)));
    EXPECT_EQ(101.5, absolute);
}

TEST_F(SliceSetTest, SliceAskedBeforeItsTaskRanIsComputedAtOnceAndEqualsTheWorkersSlice)
{
    // Workers not started: the caller computes the slice itself.
    auto mine = makeSet({2.0, 6.0});
    // The reference is used again when the buffers are compared, so mine has to stay alive until
    // the end of the test.
    const vek::Slice& computedHere = mine->getSlice(1);
    EXPECT_EQ(2, m_manager->getQueuedTasks().size()) << "the queued task stays; it will find the slice done";

    auto theirs = makeSet({2.0, 6.0});
    m_manager->start();
    // An empty queue means that no task is waiting, not that the last one has finished. A getSlice
    // that meets a slice still being computed waits for it.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return m_manager->getQueuedTasks().isEmpty(); }));
    const vek::Slice& computedByWorker = theirs->getSlice(1);

    const auto& a = computedHere.GetImage().GetSource();
    const auto& b = computedByWorker.GetImage().GetSource();
    ASSERT_EQ(a.GetSize(), b.GetSize());
    const std::size_t bytes = a.GetRowStride() * a.GetSize().GetHeight();
    // Has to hold before the memcmp, because the byte count was worked out from the first buffer's
    // stride alone.
    ASSERT_EQ(a.GetRowStride(), b.GetRowStride());
    EXPECT_EQ(0, std::memcmp(a.GetBuffer(), b.GetBuffer(), bytes));

    // The slice at z = 6.25 mm holds the block's values: the gradient, and the sphere about (16, 12, 8).
    const Picture* picture = theirs->getFilteredImage(1);
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(vek::SizePixels(48, 48), picture->GetSize());
    // Pixel centres lie at (index + 0.5) * 0.5 mm, so index 4 is at 2.25. GetPixel takes the row
    // first: (24, 32) in the next check is y = 12.25 and x = 16.25.
    EXPECT_EQ(GradientSphereBlock::valueAtVoxelCentre(P3(2.25, 2.25, 6.25)), picture->GetPixel(4, 4));
    EXPECT_EQ(250, picture->GetPixel(24, 32)); // (16.25, 12.25, 6.25) lies in the sphere
}

TEST_F(SliceSetTest, PicturesAreFilteredOnceAndKept)
{
    auto set = makeSet({1.0, 2.0});
    int runs = 0;
    set->setImageFilter([&runs](const VekComponents::SliceSet::SliceImage& image) {
        ++runs;
        return VekComponents::SliceSet::defaultImageFilter(image);
    });
    // Two requests with one filter run and one pointer show that the picture is stored, not made a
    // second time with equal pixels.
    const Picture* first = set->getFilteredImage(0);
    const Picture* again = set->getFilteredImage(0);
    EXPECT_NE(nullptr, first);
    EXPECT_EQ(first, again);
    EXPECT_EQ(1, runs);
}

// A null picture is handed on but not remembered, so a filter that had nothing to give is asked
// again: two requests, two runs. Had the null been stored, the default filter set afterwards would
// not get its turn.
TEST_F(SliceSetTest, NullPictureIsNotKeptAndTheFilterIsAskedAgain)
{
    auto set = makeSet({1.0});
    int runs = 0;
    set->setImageFilter([&runs](const VekComponents::SliceSet::SliceImage&) -> std::unique_ptr<Picture> {
        ++runs;
        return nullptr;
    });
    EXPECT_EQ(nullptr, set->getFilteredImage(0));
    EXPECT_EQ(nullptr, set->getFilteredImage(0));
    EXPECT_EQ(2, runs);
    set->setImageFilter({}); // the default filter again
    EXPECT_NE(nullptr, set->getFilteredImage(0));
}

TEST_F(SliceSetTest, NewFilterActsOnlyOnSlicesNotYetRequested)
{
    auto set = makeSet({1.0, 2.0});
    const Picture* before = set->getFilteredImage(0);
    // Copied before the filter changes; comparing the picture with itself afterwards would prove
    // nothing.
    const std::vector<unsigned char> beforePixels = pixelsOf(*before);
    set->setImageFilter([](const VekComponents::SliceSet::SliceImage& image) -> std::unique_ptr<Picture> {
        using Filtered = vek::FilteredBitmap<vek::PixelFormat::UInt8>;
        return std::make_unique<Filtered>(
            Filtered::Create(image.GetSource(), [](double) -> unsigned char { return 7; }));
    });
    // Setting a filter does not discard pictures already made. Slice 0 keeps its object and
    // pixels, while slice 1, first asked for after the change, gets the constant 7.
    EXPECT_EQ(before, set->getFilteredImage(0));
    EXPECT_EQ(beforePixels, pixelsOf(*set->getFilteredImage(0)));
    const std::vector<unsigned char> after = pixelsOf(*set->getFilteredImage(1));
    EXPECT_EQ(std::vector<unsigned char>(after.size(), 7), after);
}

TEST_F(SliceSetTest, IndexOutOfRangeIsRefusedByTheEngine)
{
    auto set = makeSet({1.0, 2.0});
    // 2 is the first index past a set of two slices. -1 has to be refused with the same message
    // and not be read as the last slice.
    for (int index : {2, 3, -1}) {
        // A try block in place of EXPECT_THROW gives access to the message. ADD_FAILURE does not
        // throw, so the catch cannot swallow it.
        try {
            set->getSlice(index);
            ADD_FAILURE() << "getSlice(" << index << ") did not throw";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ("i_index should be strictly smaller than GetNumberOfSlices()", error.what());
        }
        EXPECT_THROW(set->getFilteredImage(index), std::invalid_argument);
    }
}

// Slice pixels outside the scan are NaN: the default filter shows them black instead of converting NaN.
TEST_F(SliceSetTest, DefaultFilterShowsOutsideTheScanBlack)
{
    // This filter rounds, 127.5 to 128, where the x-ray transfer cuts off. 255.6 would round to
    // 256, which a byte wraps to 0, so it has to be held at 255; negative values end at 0.
    std::vector<double> values = {127.5, -0.4, 255.6, -1.2, std::numeric_limits<double>::quiet_NaN(), 42.0};
    const vek::Bitmap<vek::PixelFormat::Double> image(
        vek::CachedBitmapSource::Create<vek::PixelFormat::Double>(std::move(values), vek::SizePixels(6, 1)));
    const std::unique_ptr<Picture> picture = VekComponents::SliceSet::defaultImageFilter(image);
    EXPECT_EQ((std::vector<unsigned char>{128, 0, 255, 0, 0, 42}), pixelsOf(*picture));
}

TEST(SliceImages, KeepsTheSlicesNearestTheFocusWithinTheBudget)
{
    // Room for three slices; the 100 bytes more are too few for a fourth. The memory is declared
    // before the images that use it, so it is destroyed after them.
    SliceMemory memory(3 * SliceBytes + 100);
    SliceImages images(axialEngineSet(GradientSphereBlock::create(), positionsFrom0To(7)), memory);
    images.setFocus(4);
    // With focus 4, slices 0, 1 and 2 fill the budget, then 3 pushes out 0, 4 pushes out 1 and 5
    // pushes out 2. Slices 6 and 7 are farther away than those kept, so they are computed and
    // returned but not kept.
    for (std::size_t index = 0; index < images.getCount(); ++index)
        ASSERT_TRUE(images.get(index));
    EXPECT_EQ((std::set<std::size_t>{3, 4, 5}), keptIndices(images));
    EXPECT_EQ(3 * SliceBytes, memory.getKeptBytes());
    EXPECT_EQ(3 * SliceBytes, images.getKeptBytes());

    // A new focus makes the far ones the first to go.
    images.setFocus(0);
    images.get(0);
    images.get(1);
    EXPECT_EQ((std::set<std::size_t>{0, 1, 3}), keptIndices(images));

    // A smaller budget gives up the far ones at once.
    memory.setBudget(SliceBytes);
    EXPECT_EQ((std::set<std::size_t>{0}), keptIndices(images));
    memory.setBudget(0);
    EXPECT_EQ(0u, memory.getKeptBytes());
    ASSERT_TRUE(images.get(7)) << "a slice is given even when none is kept";
    EXPECT_TRUE(images.isMissing(7));
}

// Slice 5 cuts the sphere, and its neighbours cut it in other circles: computed again at a neighbour's position, it
// would not pass for itself.
TEST(SliceImages, SliceGivenUpIsComputedAgainToTheSameValues)
{
    CountedSampler sampler(GradientSphereBlock::create());
    const std::unique_ptr<vek::SliceSet> reference = axialEngineSet(sampler.block, positionsFrom0To(7));
    ASSERT_FALSE(sameValues(reference->GetSlice(4), reference->GetSlice(5)));
    ASSERT_FALSE(sameValues(reference->GetSlice(6), reference->GetSlice(5)));
    // Room for one slice, so keeping slice 1 later has to cost slice 5.
    SliceMemory memory(SliceBytes);
    SliceImages images(axialEngineSet(sampler.block, positionsFrom0To(7), sampler.function()), memory);
    images.setFocus(5);
    const std::shared_ptr<const vek::Slice> first = images.get(5);
    EXPECT_EQ(first, images.get(5)) << "kept, not computed again";
    EXPECT_EQ(1, sampler.computedSlices());

    images.setFocus(1);
    images.get(1);
    EXPECT_TRUE(images.isMissing(5));
    // The third computation, after 5 and 1. The variable first still owns the old slice, so a
    // different pointer really means a new object and not a reused address.
    const std::shared_ptr<const vek::Slice> again = images.get(5);
    EXPECT_EQ(3, sampler.computedSlices());
    EXPECT_NE(first, again);
    EXPECT_TRUE(sameValues(*first, *again));
    EXPECT_TRUE(sameValues(*again, reference->GetSlice(5)));
}

TEST(SliceImages, SetsNoViewAskedForGiveWayToTheOneAViewShows)
{
    SliceMemory memory(2 * SliceBytes);
    const auto block = GradientSphereBlock::create();
    // This set is never given a focus, so none of its slices is nearer than another: those that
    // came first stay, and slice 2 finds no room.
    SliceImages hidden(axialEngineSet(block, positionsFrom0To(3)), memory);
    SliceImages shown(axialEngineSet(block, positionsFrom0To(3)), memory);
    hidden.get(0);
    hidden.get(1);
    hidden.get(2);
    EXPECT_EQ((std::set<std::size_t>{0, 1}), keptIndices(hidden)) << "first come, first kept";

    // A set with a focus goes before one without. Both draw on the same memory, so slices 3 and 2
    // each push out a slice of the other set.
    shown.setFocus(3);
    shown.get(3);
    shown.get(2);
    EXPECT_EQ((std::set<std::size_t>{2, 3}), keptIndices(shown));
    EXPECT_TRUE(keptIndices(hidden).empty());
    EXPECT_EQ(2 * SliceBytes, memory.getKeptBytes());
}

// Unlike get, prefetch may do nothing: it computes a slice only if it would be kept. From focus 3,
// slices 3 and 4 are at distances 0 and 1 and fill the budget, while 7 is at 4. Equal distance
// does not replace a kept slice; otherwise 2 and 4 could push each other out in turn.
TEST(SliceImages, PrefetchLeavesASliceThatWouldNotBeKept)
{
    CountedSampler sampler(GradientSphereBlock::create());
    SliceMemory memory(2 * SliceBytes);
    SliceImages images(axialEngineSet(sampler.block, positionsFrom0To(7), sampler.function()), memory);
    images.setFocus(3);
    images.prefetch(3);
    images.prefetch(4);
    EXPECT_EQ(2, sampler.computedSlices());
    images.prefetch(7);
    images.prefetch(3);
    EXPECT_EQ(2, sampler.computedSlices()) << "7 would not be kept, 3 is kept";
    EXPECT_TRUE(images.isMissing(7));
    images.prefetch(2);
    EXPECT_EQ(2, sampler.computedSlices()) << "2 is no nearer than 4, which stays";
}

TEST(SliceImages, FailedComputationLeavesTheSliceToBeComputedAgain)
{
    const auto block = GradientSphereBlock::create();
    std::atomic<bool> failing{true};
    // Room for eight slices in a set of four, so a missing slice here comes from the failure and
    // not from lack of space.
    SliceMemory memory(8 * SliceBytes);
    SliceImages images(axialEngineSet(block, positionsFrom0To(3),
                                      [&failing, sampler = vek::ImageBlockSampler(*block)](const P3& point) {
                                          if (failing)
                                              throw std::runtime_error("sampler failed");
                                          return sampler(point);
                                      }),
                       memory);
    // The exception reaches the caller, and the slice must not stay marked as being computed, or
    // the later get would wait for a result that never comes.
    EXPECT_THROW(images.get(1), std::runtime_error);
    EXPECT_TRUE(images.isMissing(1));
    EXPECT_EQ(0u, memory.getKeptBytes());
    failing = false;
    ASSERT_TRUE(images.get(1));
    EXPECT_FALSE(images.isMissing(1));
}

TEST(SliceImages, SliceAskedForWhileAnotherThreadComputesItIsWaitedFor)
{
    CountedSampler counted(GradientSphereBlock::create());
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true};
    const ValueFunction counting = counted.function();
    SliceMemory memory(8 * SliceBytes);
    SliceImages images(axialEngineSet(counted.block, positionsFrom0To(3),
                                      [&, counting](const P3& point) {
                                          // The exchange gives true to a single call, so the
                                          // worker is held inside its computation at the first
                                          // sample. Later samples pass straight through, whichever
                                          // thread takes them.
                                          if (first.exchange(false)) {
                                              entered.set_value();
                                              released.wait();
                                          }
                                          return counting(point);
                                      }),
                       memory);
    auto worker = std::async(std::launch::async, [&images] { return images.get(2); });
    // Makes sure the worker is already computing the slice before the second request starts;
    // otherwise the asker might be the one that computes it.
    entered.get_future().wait();
    auto asker = std::async(std::launch::async, [&images] { return images.get(2); });
    // The asker cannot finish before the worker's computation is let go.
    EXPECT_EQ(std::future_status::timeout, asker.wait_for(std::chrono::milliseconds(200)));
    release.set_value();
    const auto computed = worker.get();
    EXPECT_EQ(computed, asker.get());
    EXPECT_EQ(1, counted.computedSlices());
}

TEST_F(SliceSetTest, AskedSliceQueuesItsNeighboursFirstThenTheRestOfItsSetAheadOfHiddenSets)
{
    auto hidden = makeSet(positionsFrom0To(1));
    auto set = makeSet(positionsFrom0To(7));
    std::vector<std::shared_ptr<Core::Task>> tasks;
    for (const Call& call : m_manager.calls(Call::Add))
        tasks.push_back(call.tasks.front());
    ASSERT_EQ(10u, tasks.size());
    // The first two of the ten recorded tasks belong to the hidden set, so slice i of this set has
    // task 2 + i.
    const auto taskOf = [&tasks](std::size_t index) { return tasks[2 + index]; };

    m_manager.clearCalls();
    set->getSlice(4); // computed here: the workers have not started
    const QList<std::shared_ptr<Core::Task>> queued = m_manager->getQueuedTasks();
    // Nearest first, and at equal distance the later slice before the earlier one. Two slices on
    // each side get priority 2 and the rest of the set 1, while tasks queued at creation have 0.
    const std::size_t order[] = {5, 3, 6, 2, 7, 1, 0};
    const int priorities[] = {2, 2, 2, 2, 1, 1, 1};
    const std::vector<Call> added = m_manager.calls(Call::Add);
    ASSERT_EQ(7u, added.size());
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(taskOf(order[i]), queued[static_cast<int>(i)]) << i;
        EXPECT_EQ(taskOf(order[i]), added[i].tasks.front()) << i;
        EXPECT_EQ(priorities[i], added[i].priority) << i;
    }
    // These three and the seven above make ten again, so adding a task that is already queued
    // moves it and does not queue it twice.
    EXPECT_EQ((QList<std::shared_ptr<Core::Task>>{tasks[0], tasks[1], taskOf(4)}), queued.mid(7))
        << "the hidden set's tasks and the task of the slice computed here come last";

    m_manager.clearCalls();
    set->getFilteredImage(4);
    EXPECT_TRUE(m_manager.calls().empty()) << "the same slice again queues nothing";
    // The neighbours of 5 are 6, 4, 7 and 3 in that order, and 4 is left out because it is
    // computed. Slices farther off were already moved ahead by the first request and are not added
    // again.
    set->getSlice(5);
    std::vector<std::shared_ptr<Core::Task>> again;
    for (const Call& call : m_manager.calls(Call::Add)) {
        again.push_back(call.tasks.front());
        EXPECT_EQ(2, call.priority);
    }
    EXPECT_EQ((std::vector<std::shared_ptr<Core::Task>>{taskOf(6), taskOf(7), taskOf(3)}), again)
        << "only the neighbours of a later slice; 4 and 5 are kept";
}

TEST_F(SliceSetTest, ImagesStayWithinTheBudgetSettingAndKeepTheirValues)
{
    TestSupport::SettingsFile settings;
    // Two slices of 48 x 48 doubles and a half.
    settings.set(QStringLiteral("VekComponents"), QStringLiteral("SliceSetMemoryBudget"),
                 2.5 * SliceBytes / (1024.0 * 1024.0));
    // The setting counts units of 1024 * 1024 bytes: 2.5 * 18432 = 46080 bytes is about 0.044.
    // Slices are kept whole, so the bound checked below is two slices and not two and a half.
    auto set = makeSet(positionsFrom0To(9));
    const vek::SliceSet& engine = set->getEngineSliceSet();
    m_manager->start();
    set->getSlice(6);
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return m_manager->getQueuedTasks().isEmpty(); }));
    // With an empty queue alone, a task still running could change the kept bytes while they are
    // being compared.
    m_manager->stop(); // waits for the tasks still running
    EXPECT_LE(SliceMemory::getInstance().getKeptBytes(), 2 * SliceBytes);

    // The indices jump across the ten slices, far more than the budget holds. 0 comes twice, the
    // second time after distant slices have competed for its room.
    for (int index : {0, 9, 3, 6, 0}) {
        // The engine set's own slice is computed its own way: once, and kept by it.
        EXPECT_TRUE(sameValues(engine.GetSlice(static_cast<unsigned long>(index)), set->getSlice(index))) << index;
        const std::unique_ptr<Picture> expected =
            VekComponents::SliceSet::defaultImageFilter(engine.GetSlice(static_cast<unsigned long>(index)).GetImage());
        EXPECT_EQ(pixelsOf(*expected), pixelsOf(*set->getFilteredImage(index))) << index;
    }
    EXPECT_LE(SliceMemory::getInstance().getKeptBytes(), 2 * SliceBytes);
    // The memory instance is shared by the whole process, so slices left in it would count against
    // later tests.
    set.reset();
    m_manager.clearCalls(); // the recorded calls hold the tasks, and the tasks the set's images
    EXPECT_EQ(0u, SliceMemory::getInstance().getKeptBytes());
}

// EXPECT_DEATH runs the constructor in a child process and matches the text against its error
// output. The name of the suite matters: googletest runs suites ending in DeathTest before the
// others, ahead of tests that start threads.
TEST(GenerateSliceTaskDeathTest, NullEngineSetIsFatal)
{
    EXPECT_DEATH(VekComponents::GenerateSliceTask(nullptr, 0), "GenerateSliceTask: SliceSet cannot be null!");
}

} // namespace
