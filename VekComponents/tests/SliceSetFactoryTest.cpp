/*
 * Checks the slice sets the factory builds from a block, axial, panoramic and cross-sectional:
 * their count, positions, thickness, frames, picture size and log lines. The fixture tests go
 * through the public create functions and store settings first where a case needs them, because
 * the factory reads them while it builds. The SliceSetBuilding tests call the internal helpers
 * directly, without the fixture, for the position cap, the flattened curve, the absorption weight
 * and the conversion to a byte. Expected numbers are derived from the blocks' bounds and voxel
 * sizes, so changing a block changes them too.
 */
#include "VekComponents/SliceSetFactory.h"
#include "VekComponents/Settings/SliceSet.h"
#include "VekComponents/SliceSet.h"
#include "VekComponents/internal/SliceSetBuilding.h"

#include "testsupport/LogCapture4cplus.h"
#include "testsupport/views/PublishedTaskManager.h"
#include "testsupport/views/SettingsFile.h"
#include "testsupport/views/TestCurves.h"
#include "testsupport/views/TestVolumes.h"

#include "vek/bitmap/Bitmap.h"
#include "vek/bitmap/IBitmap.h"
#include "vek/imaging/IRegularImageBlock.h"
#include "vek/slicing/ParallelSliceGeometryGenerator.h"
#include "vek/slicing/Slice.h"
#include "vek/slicing/SliceGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using VekComponents::SliceSetFactory;
using P3 = vek::Point<double, 3>;
using V3 = vek::Vector<double, 3>;
using Points = std::vector<std::pair<double, double>>;

// Group under which these tests store the keys that the factory reads back.
const QString Group = QStringLiteral("VekComponents");

// x0 = 2, y0 = 3, z0 = 4; 40 x 30 x 100 mm with voxels of 0.5 x 0.5 x 0.3 mm.
std::shared_ptr<vek::IRegularImageBlock> deepBlock()
{
    // The depth is not a whole number of voxels, 100 / 0.3 = 333.33, and the corner is off zero on
    // each axis, so wrong rounding and a lost corner offset both show in the axial test.
    return TestSupport::createBoundsBlock(vek::Rect<double, 3>(P3(2, 3, 4), V3(40, 30, 100)),
                                          vek::Size<double, 3>(0.5, 0.5, 0.3));
}

// 0.5 x 0.5 x 0.25 mm voxels, 80 x 60 x 16 mm.
std::shared_ptr<vek::IRegularImageBlock> flatBlock()
{
    // The corner lies at zero, so frame coordinates can be read as block coordinates. The voxel is
    // smaller in z than in x and y, which decides the pixel size of the cuts.
    return TestSupport::createBoundsBlock(vek::Rect<double, 3>(P3(0, 0, 0), V3(80, 60, 16)),
                                          vek::Size<double, 3>(0.5, 0.5, 0.25));
}

// Members are built in declaration order and destroyed in reverse, after the locals of the test
// body. The sets made in a test are therefore gone before the task manager and the settings are.
class SliceSetFactoryTest : public ::testing::Test
{
protected:
    TestSupport::SettingsFile m_settings;
    TestSupport::PublishedTaskManager m_manager;
};

// Runs the same block through both orientations. Only the y parts of origin and up vector differ:
// reversed starts at 3 + 30 = 33 and runs towards -y, so it covers the same rectangle.
TEST_F(SliceSetFactoryTest, AxialSetStacksVoxelThickSlicesOverTheBlockDepth)
{
    TestSupport::LogCapture4cplus log;
    const P3 world(100, 200, 300);
    for (const bool reversed : {false, true}) {
        const auto set = SliceSetFactory::createAxial(deepBlock(), world, 7.0, reversed);
        ASSERT_EQ(334, set->getCount()) << "ceil(100 / 0.3)";
        // Compared exactly: the thickness is the voxel's own z size and not 100 / 334 = 0.2994,
        // which would spread the slices evenly over the depth.
        EXPECT_EQ(0.3, set->getThickness());
        EXPECT_EQ(0.0, set->getPosition(0));
        EXPECT_NEAR(0.3, set->getPosition(1), 1e-15);
        // The last start, 333 * 0.3 = 99.9, is still inside the 100 mm, although a full slice from
        // there would reach 100.2.
        EXPECT_NEAR(99.9, set->getPosition(333), 1e-9);
        EXPECT_LE(set->getPosition(333), 100.0);
        // The 7.0 handed to createAxial is added to the relative position, which is 0 for the
        // first slice.
        EXPECT_EQ(7.0, set->getAbsolutePosition(0));
        for (const int index : {0, 1, 333}) {
            const std::vector<vek::Frame<double>>& frames = set->getFrames(index);
            ASSERT_EQ(1u, frames.size());
            const vek::Frame<double>& frame = frames.front();
            const double y = reversed ? 3.0 + 30.0 : 3.0;
            EXPECT_NEAR(100 + 2.0, frame.GetOrigin()[0], 1e-12);
            EXPECT_NEAR(200 + y, frame.GetOrigin()[1], 1e-12);
            // World z, block corner, half a voxel and position add up: a slice lies in the middle
            // of its voxel layer, so slice 0 is at 300 + 4 + 0.15 = 304.15 and slice 1 at 304.45.
            EXPECT_NEAR(300 + 4.0 + 0.15 + set->getPosition(index), frame.GetOrigin()[2], 1e-9);
            EXPECT_EQ(V3(1, 0, 0), frame.GetRight());
            EXPECT_EQ(V3(0, reversed ? -1.0 : 1.0, 0), frame.GetUp());
            EXPECT_EQ(40.0, frame.GetWidth());
            EXPECT_EQ(30.0, frame.GetHeight());
        }
    }
    // One line per created set, hence two after both orientations. The logged range is the whole
    // depth and does not end at the last position, 99.9.
    EXPECT_EQ(2u, log.find("SliceSetFactory: creating set of 334 slices, position range is [0;100], thickness is "
                           "0.3 mm.")
                      .size());
}

TEST_F(SliceSetFactoryTest, PanoramicSetIsOneRadiographAtPositionZero)
{
    TestSupport::LogCapture4cplus log;
    const auto set = SliceSetFactory::createPanoramicXray(flatBlock(), P3(0, 0, 0), 3.0,
                                                          TestSupport::arcCurve(P3(40, 10, 0), 25, 0.3, 2.8, 12));
    ASSERT_EQ(1, set->getCount());
    EXPECT_EQ(0.0, set->getPosition(0));
    // Unlike the 7.0 of the axial set, the 3.0 passed in here does not turn up in the absolute
    // position.
    EXPECT_EQ(0.0, set->getAbsolutePosition(0));
    EXPECT_EQ(1.0, set->getThickness());
    EXPECT_GT(set->getFrames(0).size(), 1u) << "a curved slice has a frame per curve segment";
    EXPECT_TRUE(log.contains("SliceSetFactory: creating set of 1 slices, position range is [0;0], thickness is 1 mm."));
}

// The count is curve length over distance: 20 / 1 = 20 by default, 20 / 0.5 = 40 with the setting.
// The second set follows the changed setting, so the distance is read at each creation and not
// held from the first.
TEST_F(SliceSetFactoryTest, CrossSectionalSpacingSetsCountAndThickness)
{
    // A straight curve of 20 mm along x, laid into the block's bottom plane.
    const auto curve = TestSupport::straightCurve(P3(30, 30, 55), P3(50, 30, 55));
    const auto byDefault = SliceSetFactory::createCrossSectional(flatBlock(), P3(0, 0, 0), 0.0, curve);
    EXPECT_EQ(20, byDefault->getCount());
    EXPECT_EQ(1.0, byDefault->getThickness());

    m_settings.set(Group, "CrossSectionalSliceDistance", 0.5);
    const auto finer = SliceSetFactory::createCrossSectional(flatBlock(), P3(0, 0, 0), 0.0, curve);
    EXPECT_EQ(40, finer->getCount());
    EXPECT_EQ(0.5, finer->getThickness());
    EXPECT_EQ(0.5, finer->getPosition(1));

    // Each cut spans from 30 mm lingual to 30 mm buccal across the curve and the block's height, at z 0.
    const std::vector<vek::Frame<double>>& frames = finer->getFrames(3);
    ASSERT_EQ(1u, frames.size());
    EXPECT_NEAR(60.0, frames[0].GetWidth(), 1e-9);
    EXPECT_NEAR(16.0, frames[0].GetHeight(), 1e-9);
    // The curve was given at z = 55, above the 16 mm block, yet the frame starts at 0: the curve's
    // own z is dropped.
    EXPECT_NEAR(0.0, frames[0].GetOrigin()[2], 1e-12);
    // Cut 3 stands 3 * 0.5 = 1.5 mm along the curve, which starts at x = 30.
    EXPECT_NEAR(31.5, frames[0].GetOrigin()[0], 1e-9);
    EXPECT_NEAR(0.0, frames[0].GetRight()[0], 1e-12);
    // The fabs leaves open to which side of the curve the frame's right vector points; only its
    // axis is fixed.
    EXPECT_NEAR(1.0, std::fabs(frames[0].GetRight()[1]), 1e-12);
}

TEST_F(SliceSetFactoryTest, CrossSectionalTextureHasSquarePixelsNoLargerThanAVoxel)
{
    // Cuts across a curve along x run along y (voxel 0.5) and z (voxel 0.25): pixels of 0.25 mm, so
    // 60 / 0.25 = 240 columns and 16 / 0.25 = 64 rows.
    const auto curve = TestSupport::straightCurve(P3(30, 30, 0), P3(50, 30, 0));
    const auto set = SliceSetFactory::createCrossSectional(flatBlock(), P3(0, 0, 0), 0.0, curve);
    EXPECT_EQ(vek::SizePixels(240, 64), set->getSlice(0).GetImage().GetSize());
    EXPECT_EQ(vek::SizePixels(240, 64), set->getFilteredImage(5)->GetSize());
}

// A value that cannot be used is replaced and reported, and creation still succeeds. Both blocks
// store their values before the capture starts, so the log holds what the factory wrote while
// building.
TEST_F(SliceSetFactoryTest, MendedSettingsGiveTheDefaultsWithOneWarning)
{
    const auto curve = TestSupport::straightCurve(P3(30, 30, 0), P3(50, 30, 0));
    {
        m_settings.set(Group, "CrossSectionalSliceDistance", 0.0);
        TestSupport::LogCapture4cplus log;
        const auto set = SliceSetFactory::createCrossSectional(flatBlock(), P3(0, 0, 0), 0.0, curve);
        EXPECT_EQ(20, set->getCount());
        EXPECT_EQ(1.0, set->getThickness());
        // Read twice (count and thickness), one warning each time.
        EXPECT_EQ(2u, log.find("CrossSectionalSliceDistance").size());
    }
    {
        // A depth of 0 is accepted by itself; it is the sum of 0 that is refused, since the
        // absorption is spread over both depths together.
        m_settings.set(Group, "PanoramicXrayInsideDepth", 0.0);
        m_settings.set(Group, "PanoramicXrayOutsideDepth", 0.0);
        TestSupport::LogCapture4cplus log;
        const auto set = SliceSetFactory::createPanoramicXray(flatBlock(), P3(0, 0, 0), 0.0,
                                                              TestSupport::arcCurve(P3(40, 10, 0), 25, 0.3, 2.8, 12));
        EXPECT_EQ(1u, log.find("add up to 0").size());
        EXPECT_NE(nullptr, set->getFilteredImage(0));
    }
}

TEST(SliceSetBuilding, SliceCountIsCappedWithAWarning)
{
    const vek::SliceGeometry plane(vek::Frame<double>(P3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), 1, 1));
    const vek::ParallelSliceGeometryGenerator generator(plane, V3(0, 0, 1), vek::Range<double>(0, 50));
    TestSupport::LogCapture4cplus log;
    // 50 mm at 1e-4 mm would be 500000 slices, five times the number kept.
    const std::vector<double> positions = VekComponents::Internal::calculateSlicePositions(generator, 1e-4);
    EXPECT_EQ(SliceSetFactory::MaximumSliceCount, positions.size());
    EXPECT_EQ(1u, log.find("keeping the first 100000").size());

    // A range of length 0 still gives one slice.
    const vek::ParallelSliceGeometryGenerator flat(plane, V3(0, 0, 1), vek::Range<double>(0, 0));
    // Length over distance is 0 here, so a plain division would leave the list empty. The
    // panoramic set, which logs the range [0;0], is such a case.
    EXPECT_EQ(std::vector<double>{0.0}, VekComponents::Internal::calculateSlicePositions(flat, 1.0));
}

TEST(SliceSetBuilding, ReferencePolylineIsTheCurveLaidFlatRelativeToTheOrigin)
{
    const auto closed = TestSupport::polylineOf({P3(1, 2, 3), P3(5, 2, 7), P3(5, 6, -1)}, true);
    // Only x and y of the origin are subtracted and z becomes 0, so the origin's 100 has no
    // effect: (5, 6, -1) turns into (4, 5, 0). Point order and closedness carry over.
    const auto reference = VekComponents::Internal::calculateReferencePolyline(closed, P3(1, 1, 100));
    EXPECT_TRUE(reference.IsClosed());
    EXPECT_EQ((std::vector<P3>{P3(0, 1, 0), P3(4, 1, 0), P3(4, 5, 0)}), reference.GetPointSequence());
}

TEST(SliceSetBuilding, AbsorptionWeighsTheNormalisedValueByTheListOverTheDepth)
{
    struct Case
    {
        const char* stored;
        double value;
        double expected;
    };
    // Default list over 10 mm: (0, 0.01), (0.01, 0.06), (0.35, 0.1), (0.5, 0.17), (0.9, 0.23), (1, 0.25).
    const Case cases[] = {
        {"", 255.0, 0.25},
        {"", 0.0, 0.0},
        {"", 127.5, 0.5 * 0.17},
        {"(0;0.2) (1;3)", 255.0, 0.3},
        {"(0;0.2) (1;3)", 127.5, 0.5 * (0.02 + 0.5 * 0.28)},
        {"(x;0.2) (1;3)", 255.0, 0.3},
        {"(x;0.2)", 255.0, 0.25},
    };
    for (const Case& c : cases) {
        TestSupport::SettingsFile file;
        // A row without text writes nothing, so the key stays unset and is not stored as an empty
        // string.
        if (*c.stored)
            file.set(Group, "PanoramicXrayAbsorptionTransform", QString::fromLatin1(c.stored));
        const auto absorption = VekComponents::Internal::absorptionFunction(
            VekComponents::Settings::SliceSet::getPanoramicXrayAbsorptionTransform(), 5.0, 5.0);
        EXPECT_NEAR(c.expected, absorption(c.value), 1e-12) << c.stored << " at " << c.value;
    }
}

// The radiograph outside the scan is NaN; values above 1 are the brightest, never wrapped to dark.
TEST(SliceSetBuilding, XRayTransferTruncatesAndSaturates)
{
    struct Case
    {
        double value;
        int expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The scaled value is cut off, not rounded: 0.5 * 255 = 127.5 gives 127, and 0.999 * 255 =
    // 254.745 gives 254. Infinity is expected to give 0 like NaN, while the finite 1.01 gives 255.
    const Case cases[] = {{1.0, 255},
                          {1.01, 255},
                          {0.5, 127},
                          {0.0, 0},
                          {-0.1, 0},
                          {nan, 0},
                          {std::numeric_limits<double>::infinity(), 0},
                          {0.999, 254}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, VekComponents::Internal::xRayTransfer(c.value)) << c.value;
}

} // namespace
