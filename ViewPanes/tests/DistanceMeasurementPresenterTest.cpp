/*
 * Checks how distance measurements are drawn, picked and hidden in the 2D pane, with one test for
 * the 3D variant. Each test builds a measurement through the fixture, hands it to a presenter and
 * reads back a list of painter paths, indexed by the presenter's shape constants. Expected
 * positions are plain document coordinates, because a presenter that was given no transform takes
 * x and y over unchanged. Label texts are checked only by the width of their outlines, so the font
 * used here has to agree with the presenter's.
 */
#include "ViewPanes/View2d/DistanceMeasurement2DPresenter.h"

#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "ProjectSchema/DistanceMeasurement3d.h"
#include "ViewPanes/Overlay/SingleFrameTransformProvider.h"
#include "ViewPanes/View3d/DistanceMeasurement3DPresenter.h"
#include "testsupport/views/DocumentBuilder.h"
#include "vek/math3d/Frame.h"

#include <QFont>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Presenter = ViewPanes::View2d::DistanceMeasurement2DPresenter;
using Point = vek::Point<double, 3>;

// Document points map to the pane unchanged (x, y) unless moved.
ViewPanes::Overlay::TransformProvider shifted(double dx, double dy)
{
    // The frame starts at the origin and follows the x and y axes, so the translation below is the
    // whole shift: shifted(10, 5) takes (100, 100) to (110, 105).
    const vek::Frame<double> frame(Point(0, 0, 0), vek::Vector<double, 3>(1, 0, 0), vek::Vector<double, 3>(0, 1, 0),
                                   1000, 1000);
    return ViewPanes::Overlay::SingleFrameTransformProvider::create(frame, vek::Matrix<double>::Translate(dx, dy, 0.0),
                                                                    vek::Matrix<double>());
}

// Measures the bounding box of the glyph outlines, not the advance width, because the tests
// compare it with boundingRect() of the LabelText path. A different family or pixel size in the
// presenter would break the 1e-6 comparisons.
double labelWidthOf(const QString& text)
{
    QFont font;
    font.setPixelSize(11);
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    return path.boundingRect().width();
}

class MeasurementFixture : public ::testing::Test
{
protected:
    // The builder takes the slice position before the precision, the reverse of the order here.
    std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement(const Point& first, const Point& second,
                                                                   int precision = 2, double slicePosition = 0.0)
    {
        return builder.measurement2D(QStringLiteral("M"), vantorel::SliceSetType::Axial, first, second, slicePosition,
                                     precision);
    }

    TestViews::DocumentBuilder builder;
};

TEST_F(MeasurementFixture, ALongMeasurementCarriesItsLabelOnItsMiddle)
{
    const auto made = measurement(Point(100, 100, 0), Point(300, 100, 0));
    Presenter presenter(made);
    const std::vector<QPainterPath>& shapes = presenter.getShapes();
    // An ASSERT, because the lines below index the vector and must not run past its end.
    ASSERT_EQ(7u, shapes.size());
    const QRectF box = shapes[Presenter::LabelBox].boundingRect();
    EXPECT_NEAR(200.0, box.center().x(), 1e-9);
    EXPECT_NEAR(100.0, box.center().y(), 1e-9);
    EXPECT_NEAR(14.0, box.height(), 1e-9);
    EXPECT_TRUE(shapes[Presenter::LeaderLine].isEmpty());
    // The line is cut where the label and the dots lie, and drawn elsewhere.
    const QPainterPath& line = shapes[Presenter::DistanceLine];
    // contains() tests the filled area of a path, so the line has to be an outline with some
    // width. The point at 150 lies between the dot at 100 and the label around 200.
    EXPECT_TRUE(line.contains(QPointF(150, 100)));
    EXPECT_FALSE(line.contains(QPointF(200, 100)));
    EXPECT_FALSE(line.contains(QPointF(100, 100)));
    EXPECT_TRUE(shapes[Presenter::FirstDot].contains(QPointF(100, 100)));
    EXPECT_TRUE(shapes[Presenter::SecondDot].contains(QPointF(300, 100)));
    EXPECT_FALSE(shapes[Presenter::Border].isEmpty());
}

TEST_F(MeasurementFixture, AShortMeasurementMovesItsLabelAsideWithALeaderLine)
{
    struct Case
    {
        const char* name;
        Point second;
    };
    for (const Case& c : {Case{"horizontal", Point(110, 100, 0)}, Case{"vertical", Point(100, 110, 0)},
                          Case{"oblique", Point(106, 108, 0)}}) {
        const auto made = measurement(Point(100, 100, 0), c.second);
        Presenter presenter(made);
        const std::vector<QPainterPath>& shapes = presenter.getShapes();
        const QRectF box = shapes[Presenter::LabelBox].boundingRect();
        const QPointF middle((100 + c.second[0]) / 2, (100 + c.second[1]) / 2);
        // Half the diagonal plus 5 keeps the box clear of the middle whatever the direction of the
        // line. A box of 30 by 14 would move by hypot(15, 7) + 5, about 21.55.
        const double distance = std::hypot(box.width() / 2, box.height() / 2) + 5;
        const QPointF moved = box.center() - middle;
        EXPECT_NEAR(distance, std::hypot(moved.x(), moved.y()), 1e-6) << c.name;
        EXPECT_FALSE(shapes[Presenter::LeaderLine].isEmpty()) << c.name;
        // Pane y grows downwards, so up is negative. As the total shift was checked above, a y of
        // -distance leaves no room for a sideways part.
        if (c.second[1] == 100) {
            EXPECT_NEAR(-distance, moved.y(), 1e-6) << "up, " << c.name;
        } else if (c.second[0] == 100) {
            EXPECT_NEAR(distance, moved.x(), 1e-6) << "right, " << c.name;
        } else {
            EXPECT_LT(moved.y(), 0) << "towards the top, " << c.name;
            // The oblique line runs along (6, 8), so a zero dot product means a shift at right
            // angles to it. Of the two such directions the upper one is expected, (0.8, -0.6)
            // times the distance: 0.8 * 6 - 0.6 * 8 = 0.
            EXPECT_NEAR(0.0, moved.x() * 6 + moved.y() * 8, 1e-6) << "across the line, " << c.name;
        }
    }
}

TEST_F(MeasurementFixture, AClickNearAnEndPointPicksTheMeasurement)
{
    const auto made = measurement(Point(100, 100, 0), Point(300, 100, 0));
    Presenter presenter(made);
    // The reach of an end point ends between 7 and 8 units from its centre. The last check hits
    // the label on the middle of the line, away from both ends.
    EXPECT_TRUE(presenter.isPicked(QPointF(100, 107)));
    EXPECT_FALSE(presenter.isPicked(QPointF(100, 108)));
    EXPECT_TRUE(presenter.isPicked(QPointF(200, 100)));
}

TEST_F(MeasurementFixture, TheLabelShowsTheValueWithTheMeasurementsDecimals)
{
    struct Case
    {
        int decimals;
        const char* text;
    };
    for (const Case& c : {Case{1, "12.3"}, Case{0, "12"}, Case{3, "12.345"}}) {
        const auto made = measurement(Point(0, 0, 0), Point(12.345, 0, 0), c.decimals);
        Presenter presenter(made);
        EXPECT_NEAR(labelWidthOf(QString::fromLatin1(c.text)),
                    presenter.getShapes()[Presenter::LabelText].boundingRect().width(), 1e-6)
            << c.text;
    }
}

TEST_F(MeasurementFixture, ItShowsOnlyOnTheSlicesItWasMadeOn)
{
    const auto made = measurement(Point(0, 0, 0), Point(50, 0, 0), 2, 10.0);
    Presenter presenter(made);
    // The lower bound belongs to the range and the upper one does not, so of two neighbouring
    // slices that meet at 10.0 only the one starting there shows the measurement.
    presenter.setSlicePositionsRange(vek::Range<double>(10.0, 10.5));
    EXPECT_TRUE(presenter.isShown());
    EXPECT_TRUE(presenter.isItemDrawable());
    presenter.setSlicePositionsRange(vek::Range<double>(9.5, 10.0));
    EXPECT_FALSE(presenter.isShown());
    EXPECT_FALSE(presenter.isItemDrawable());
    // The point is exactly on the first end point, so only the hidden state can make this pick
    // fail.
    EXPECT_FALSE(presenter.isPicked(QPointF(0, 0)));
}

TEST_F(MeasurementFixture, PanningMovesTheShapesAndMovingAPointRebuildsThem)
{
    const auto made = measurement(Point(100, 100, 0), Point(300, 100, 0));
    Presenter presenter(made);
    // Kept by value, so that the shapes before the pan can be compared with those after it.
    const QPainterPath text = presenter.getShapes()[Presenter::LabelText];
    const QRectF dot = presenter.getShapes()[Presenter::FirstDot].boundingRect();

    presenter.setViewTransformProvider(shifted(10, 5));
    EXPECT_EQ(dot.translated(10, 5), presenter.getShapes()[Presenter::FirstDot].boundingRect());
    EXPECT_EQ(text.translated(10, 5).boundingRect(), presenter.getShapes()[Presenter::LabelText].boundingRect());
    // The pan put the first dot at (110, 105), and this point is 7 below it, still within reach.
    EXPECT_TRUE(presenter.isPicked(QPointF(110, 112)));

    // A longer measurement gets a longer text at the next request.
    Model::Dom::PointOnSlice far = made->getPoint(1);
    far.position = Point(1300, 100, 0);
    made->setPoint(1, far);
    // The length grows from 200 to 1200, one digit more in the label. The presenter is not told of
    // the change by the test; it has to notice it itself.
    EXPECT_GT(presenter.getShapes()[Presenter::LabelText].boundingRect().width(), text.boundingRect().width());
}

// The 3D presenter draws the same shapes over the end points of a 3D measurement.
TEST_F(MeasurementFixture, AThreeDimensionalMeasurementIsDrawnOverItsEndPoints)
{
    auto data = std::make_shared<vantorel::DistanceMeasurement3d>();
    data->Points[0].Position = Point(40, 60, 5);
    data->Points[1].Position = Point(240, 60, -5);
    data->Precision = 1;
    const auto made = std::make_shared<Model::Dom::DistanceMeasurement3D>(data);
    ViewPanes::View3d::DistanceMeasurement3DPresenter presenter(made);
    const std::vector<QPainterPath>& shapes = presenter.getShapes();
    ASSERT_EQ(7u, shapes.size());
    EXPECT_TRUE(shapes[Presenter::FirstDot].contains(QPointF(40, 60)));
    EXPECT_TRUE(shapes[Presenter::SecondDot].contains(QPointF(240, 60)));
    EXPECT_NEAR(140.0, shapes[Presenter::LabelBox].boundingRect().center().x(), 1e-9);
    // The length counts z as well: sqrt(200 * 200 + 10 * 10) is about 200.25, which one decimal
    // shows as 200.2. In the pane alone it would be 200.0.
    EXPECT_NEAR(labelWidthOf(QStringLiteral("200.2")), shapes[Presenter::LabelText].boundingRect().width(), 1e-6);
    EXPECT_DOUBLE_EQ(0.0, presenter.getZOrder());
}

} // namespace
