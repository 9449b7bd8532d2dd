/*
 * Checks how a slice is fitted into a pane and how zooming and panning move it, within their
 * limits. The fixture sets zoom limits, slice size and view size, which leaves the slice fitted at
 * zoom 1; the tests change one thing and read back the slice's rectangle or the slice-to-view
 * transform. Setters return whether anything changed.
 */
#include "ViewPanes/View2d/View2dManipulator.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ViewPanes::View2d::View2dManipulator;
using P3 = vek::Point<double, 3>;

// A 400 x 300 pane showing a 200 x 100 pixel slice of 20 x 10 mm: fitted at scale 2, centred at (0, 50).
class View2dManipulatorTest : public ::testing::Test
{
protected:
    View2dManipulatorTest()
    {
        m.setZoomLimits(0.5, 20);
        m.setSliceSize(QSize(200, 100), QSizeF(20, 10));
        m.setViewSize(QSize(400, 300));
    }

    P3 slicePointUnder(const QPointF& viewPoint) const
    {
        return m.getSliceToViewTransform().GetInverse() * P3(viewPoint.x(), viewPoint.y(), 0);
    }

    View2dManipulator m;
};

TEST_F(View2dManipulatorTest, FitsTheSliceCentredInThePane)
{
    // The fit takes the smaller of 400 / 200 = 2 and 300 / 100 = 3. The slice becomes 400 x 200,
    // which leaves (300 - 200) / 2 = 50 above and below.
    EXPECT_EQ(QRectF(0, 50, 400, 200), m.getViewSliceRect());
    EXPECT_EQ(P3(0, 50, 0), m.getSliceToViewTransform() * P3(0, 0, 0));
    EXPECT_EQ(P3(400, 250, 0), m.getSliceToViewTransform() * P3(200, 100, 0));
}

TEST_F(View2dManipulatorTest, AspectFactorsStretchTheCoarserAxis)
{
    View2dManipulator square;
    EXPECT_TRUE(square.setSliceSize(QSize(512, 256), QSizeF(100, 100)));
    EXPECT_FALSE(square.setSliceSize(QSize(512, 256), QSizeF(100, 100)));
    square.setViewSize(QSize(512, 512));
    const vek::Matrix<double> toView = square.getSliceToViewTransform();
    const P3 step = toView * P3(1, 1, 0);
    const P3 origin = toView * P3(0, 0, 0);
    // Rows are 100 / 256 mm apart and columns 100 / 512 mm, so y is stretched by 2. Subtracting
    // the mapped origin removes the offset from the step.
    EXPECT_DOUBLE_EQ(1.0, step[0] - origin[0]) << "sx";
    EXPECT_DOUBLE_EQ(2.0, step[1] - origin[1]) << "sy";
    EXPECT_EQ(QSizeF(512, 512), square.getViewSliceSize());
}

TEST_F(View2dManipulatorTest, ZoomIsLimitedAndSignalledOnlyOnChange)
{
    QSignalSpy zoomed(&m, &View2dManipulator::zoomChanged);
    EXPECT_TRUE(m.setZoom(50));
    EXPECT_EQ(20.0, m.getZoom());
    // 50 is cut to 20 again, which is already the zoom, so nothing changes and no signal is sent.
    EXPECT_FALSE(m.setZoom(50));
    EXPECT_FALSE(m.setZoom(20));
    EXPECT_EQ(1, zoomed.count());
    EXPECT_TRUE(m.setZoom(0.01));
    EXPECT_EQ(0.5, m.getZoom());
    // Steps are powers of two: 1 x 2^2 = 4, while 16 x 2^1 = 32 is cut to the upper limit of 20.
    EXPECT_EQ(4.0, m.calculateZoom(1.0, 2.0));
    EXPECT_EQ(20.0, m.calculateZoom(16.0, 1.0));
}

TEST_F(View2dManipulatorTest, ZoomStepsKeepTheSlicePointUnderTheCentre)
{
    const QPointF centre(200, 150);
    const P3 before = slicePointUnder(centre);
    EXPECT_TRUE(m.zoom(1));
    EXPECT_DOUBLE_EQ(2.0, m.getZoom());
    const P3 after = slicePointUnder(centre);
    EXPECT_NEAR(before[0], after[0], 1e-4);
    EXPECT_NEAR(before[1], after[1], 1e-4);

    EXPECT_TRUE(m.zoom(-0.5));
    EXPECT_NEAR(2.0 / std::sqrt(2.0), m.getZoom(), 1e-12);

    // About another point: the slice point under it stays.
    const QPoint corner(100, 80);
    const P3 underCorner = slicePointUnder(corner);
    // ASSERT, because if the call by name failed, nothing would move and the checks below would
    // pass without a zoom.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(&m, "zoom", Q_ARG(double, 1.0), Q_ARG(int, corner.x()), Q_ARG(int, corner.y())));
    const P3 stillUnder = slicePointUnder(corner);
    EXPECT_NEAR(underCorner[0], stillUnder[0], 1e-4);
    EXPECT_NEAR(underCorner[1], stillUnder[1], 1e-4);
}

TEST_F(View2dManipulatorTest, PanLeavesATenthOfThePanesSmallerSideVisible)
{
    QSignalSpy panned(&m, &View2dManipulator::panChanged);
    EXPECT_TRUE(m.pan(10000, 0));
    EXPECT_DOUBLE_EQ(400 - 30, m.getViewSliceRect().left()) << "30 = min(400, 300) x 0.1";
    // Already at the limit, so this move is refused and adds no signal; the three that do move
    // make the count of 3.
    EXPECT_FALSE(m.pan(10, 0));
    EXPECT_TRUE(m.pan(QPointF(0, -10000)));
    EXPECT_DOUBLE_EQ(30, m.getViewSliceRect().bottom());
    EXPECT_TRUE(m.setPan(-10000, 0));
    EXPECT_DOUBLE_EQ(30, m.getViewSliceRect().right());
    EXPECT_EQ(3, panned.count());
    EXPECT_EQ(m.getPan().x(), m.limitOffset(QPointF(-1e6, 0)).x());
}

TEST_F(View2dManipulatorTest, ViewSizeAndResetReportAsSpecified)
{
    EXPECT_FALSE(m.setViewSize(QSize(400, 300)));
    QSignalSpy panned(&m, &View2dManipulator::panChanged);
    m.resetNavigation();
    EXPECT_EQ(1, panned.count()) << "always emitted, so the view transform is rebuilt";
    EXPECT_EQ(1.0, m.getZoom());
    EXPECT_EQ(QPointF(0, 0), m.getPan());
}

TEST_F(View2dManipulatorTest, PreferredRectTakesEffectAtTheNextRecompute)
{
    m.setPreferredViewRect(QRect(100, 0, 300, 300));
    EXPECT_EQ(QRectF(0, 50, 400, 200), m.getViewSliceRect());
    // One pixel wider, because an unchanged size would be ignored and trigger no recompute. The
    // slice then fits the preferred rectangle at 300 / 200 = 1.5, so it is 150 high and starts at
    // (300 - 150) / 2 = 75.
    m.setViewSize(QSize(401, 300));
    EXPECT_EQ(QRectF(100, 75, 300, 150), m.getViewSliceRect());
}

} // namespace
