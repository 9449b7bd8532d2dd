#include "VekComponents/SliceSet.h"
#include "VekComponents/GenerateSliceTask.h"

#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/views/PublishedTaskManager.h"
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

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

using TestSupport::GradientSphereBlock;
using P3 = vek::Point<double, 3>;
using V3 = vek::Vector<double, 3>;
using Picture = VekComponents::SliceSet::Picture;
using Call = Core::TaskManager::Call;

// Axial slices of the generated block at the given positions (mm above its bottom), one pixel per voxel.
std::unique_ptr<vek::SliceSet> axialEngineSet(const std::shared_ptr<vek::IRegularImageBlock>& block,
                                              std::vector<double> positions)
{
    const vek::Size<double, 3>& size = block->GetPhysicalSize();
    const vek::SliceGeometry bottom(vek::Frame<double>(P3(0, 0, 0.25), V3(1, 0, 0), V3(0, 1, 0), size[0], size[1]));
    return std::make_unique<vek::SliceSet>(
        vek::SliceGenerator::CreateResamplingSliceGenerator(
            std::make_unique<vek::ParallelSliceGeometryGenerator>(bottom, V3(0, 0, 1), vek::Range<double>(0, size[2])),
            block->GetVoxelSize(),
            [block, sampler = vek::ImageBlockSampler(*block)](const P3& point) { return sampler(point); }),
        std::move(positions));
}

class SliceSetTest : public ::testing::Test
{
protected:
    std::unique_ptr<VekComponents::SliceSet> makeSet(std::vector<double> positions, P3 origin = P3(0, 0, 0),
                                                     double offset = 0.0, double thickness = 0.5)
    {
        return std::make_unique<VekComponents::SliceSet>(axialEngineSet(m_block, std::move(positions)), origin, offset,
                                                         thickness);
    }

    std::shared_ptr<vek::IRegularImageBlock> m_block = GradientSphereBlock::create();
    TestSupport::PublishedTaskManager m_manager;
};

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
    EXPECT_TRUE(m_manager.calls().empty());
    TestSupport::LogCapture4cplus log;
    set.reset();
    EXPECT_EQ(1u, log.find("SliceSet: destroying slice set (0 slices).").size());
}

TEST_F(SliceSetTest, OutlivingTheTaskManagerWithdrawsNothing)
{
    auto set = makeSet({0.0, 1.0});
    m_manager.erase();
    ASSERT_EQ(nullptr, m_manager.get());
    TestSupport::LogCapture4cplus log;
    set.reset();
    EXPECT_TRUE(log.contains("SliceSet: destroying slice set (2 slices)."));
}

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
        EXPECT_EQ(P3(10.0, -20.0, 5.0 + 0.25 + expected[i]), frames[0].GetOrigin());
        EXPECT_EQ(V3(1, 0, 0), frames[0].GetRight());
        EXPECT_EQ(V3(0, 1, 0), frames[0].GetUp());
        EXPECT_EQ(24.0, frames[0].GetWidth());
    }
    // The invokable getters are reachable through the meta-object system.
    int count = 0;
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
    const vek::Slice& computedHere = mine->getSlice(1);
    EXPECT_EQ(2, m_manager->getQueuedTasks().size()) << "the queued task stays; it will find the slice done";

    auto theirs = makeSet({2.0, 6.0});
    m_manager->start();
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return m_manager->getQueuedTasks().isEmpty(); }));
    const vek::Slice& computedByWorker = theirs->getSlice(1);

    const auto& a = computedHere.GetImage().GetSource();
    const auto& b = computedByWorker.GetImage().GetSource();
    ASSERT_EQ(a.GetSize(), b.GetSize());
    const std::size_t bytes = a.GetRowStride() * a.GetSize().GetHeight();
    ASSERT_EQ(a.GetRowStride(), b.GetRowStride());
    EXPECT_EQ(0, std::memcmp(a.GetBuffer(), b.GetBuffer(), bytes));

    // The slice at z = 6.25 mm holds the block's values: the gradient, and the sphere about (16, 12, 8).
    const Picture* picture = theirs->getFilteredImage(1);
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(vek::SizePixels(48, 48), picture->GetSize());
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
    const Picture* first = set->getFilteredImage(0);
    const Picture* again = set->getFilteredImage(0);
    EXPECT_NE(nullptr, first);
    EXPECT_EQ(first, again);
    EXPECT_EQ(1, runs);
}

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
    const std::vector<unsigned char> beforePixels = pixelsOf(*before);
    set->setImageFilter([](const VekComponents::SliceSet::SliceImage& image) -> std::unique_ptr<Picture> {
        using Filtered = vek::FilteredBitmap<vek::PixelFormat::UInt8>;
        return std::make_unique<Filtered>(
            Filtered::Create(image.GetSource(), [](double) -> unsigned char { return 7; }));
    });
    EXPECT_EQ(before, set->getFilteredImage(0));
    EXPECT_EQ(beforePixels, pixelsOf(*set->getFilteredImage(0)));
    const std::vector<unsigned char> after = pixelsOf(*set->getFilteredImage(1));
    EXPECT_EQ(std::vector<unsigned char>(after.size(), 7), after);
}

TEST_F(SliceSetTest, IndexOutOfRangeIsRefusedByTheEngine)
{
    auto set = makeSet({1.0, 2.0});
    for (int index : {2, 3, -1}) {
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
    std::vector<double> values = {127.5, -0.4, 255.6, -1.2, std::numeric_limits<double>::quiet_NaN(), 42.0};
    const vek::Bitmap<vek::PixelFormat::Double> image(
        vek::CachedBitmapSource::Create<vek::PixelFormat::Double>(std::move(values), vek::SizePixels(6, 1)));
    const std::unique_ptr<Picture> picture = VekComponents::SliceSet::defaultImageFilter(image);
    EXPECT_EQ((std::vector<unsigned char>{128, 0, 255, 0, 0, 42}), pixelsOf(*picture));
}

TEST(GenerateSliceTaskDeathTest, NullEngineSetIsFatal)
{
    EXPECT_DEATH(VekComponents::GenerateSliceTask(nullptr, 0), "GenerateSliceTask: SliceSet cannot be null!");
}

} // namespace
