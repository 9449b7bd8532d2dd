/*
 * Checks the fixation screw's icon in the panoramic view: its colours, size, place and picking.
 * The screw's platform point is first mapped along a curve to straightened coordinates and then by
 * the pane's transform to pixels. The tests follow the same path by hand and compare the result
 * with the presenter's shapes, its pick answers and the pixels it draws.
 */
#include "ViewPanes/View2d/PanoramicFixationScrewPresenter.h"

#include "Model/Dom/FixationScrew.h"
#include "VekComponents/TransformWithCurve.h"
#include "ViewPanes/Overlay/SingleFrameTransformProvider.h"
#include "testsupport/views/DocumentBuilder.h"
#include "vek/math3d/Frame.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using ViewPanes::View2d::PanoramicFixationScrewPresenter;
using Point = vek::Point<double, 3>;

// Straightened points to the pane: scaled by zoom, y flipped, moved to (50, 200).
ViewPanes::Overlay::TransformProvider view(double zoom)
{
    const vek::Frame<double> frame(Point(0, 0, 0), vek::Vector<double, 3>(1, 0, 0), vek::Vector<double, 3>(0, 1, 0),
                                   1000, 1000);
    // The product applies the scale first and the shift second. With a zoom of 10 the straightened
    // point (3, 5) lands at (50 + 30, 200 - 50) = (80, 150).
    return ViewPanes::Overlay::SingleFrameTransformProvider::create(
        frame, vek::Matrix<double>::Translate(50, 200, 0) * vek::Matrix<double>::Scale(zoom, -zoom, 1.0),
        vek::Matrix<double>());
}

class ScrewFixture : public ::testing::Test
{
protected:
    // Two legs of 30 with a right angle between them; the screw at (12, -4, 10) sits beside the
    // first leg.
    ScrewFixture() : curve({Point(0, 0, 0), Point(30, 0, 0), Point(30, 30, 0)}, vek::CurveClosed::Open)
    {
        // Set before the family is built, so that the screw is made in red.
        builder.setColor(QColor(255, 0, 0));
        family = builder.fixationFamily(QStringLiteral("Fixation"), Point(12, -4, 10));
    }

    TestViews::DocumentBuilder builder;
    vek::PolylineCurveLength<double> curve;
    TestViews::FixationFamily family;
};

TEST_F(ScrewFixture, TheScrewColourTintsTheMarkedPartsOfThePicture)
{
    PanoramicFixationScrewPresenter presenter(family.fixationScrew, curve);
    const std::vector<QBrush>& parsed = presenter.getBrushes();
    ASSERT_EQ(4u, parsed.size());
    const auto tintedWith = [&](const QColor& border, const QColor& fill) {
        const std::vector<QBrush> tinted = presenter.getTintedBrushes();
        for (std::size_t index = 0; index < parsed.size(); ++index) {
            const QColor was = parsed[index].color();
            // White parts take the screw's colour and the grey ones a darker shade, each channel
            // times 200/255: (0, 255, 100) gives (0, 200, 78). Brushes of other colours stay as
            // they are.
            const QColor expected = was == QColor("#c8c8c8") ? border : was == QColor("#ffffff") ? fill : was;
            EXPECT_EQ(expected, tinted[index].color()) << index;
        }
    };
    tintedWith(QColor(200, 0, 0), QColor(255, 0, 0));
    // A second change tints the parsed picture again, not the previous tint.
    emit family.fixationScrew->colorChanged(QColor(0, 255, 100));
    tintedWith(QColor(0, 200, 78), QColor(0, 255, 100));
    // The parsed brushes keep their marker colours; if a tint were written into them, the next
    // change would find nothing to replace.
    EXPECT_EQ(QColor("#c8c8c8"), parsed[0].color());
    EXPECT_EQ(0.0, presenter.getZOrder());
}

TEST_F(ScrewFixture, TheIconSpansTheOcclusalDiameterOnTheStraightenedPlatform)
{
    PanoramicFixationScrewPresenter presenter(family.fixationScrew, curve);
    const Point straightened = VekComponents::transformPointWithCurve(Point(12, -4, 10), curve);
    // Two zooms show that the icon grows with the view instead of keeping a fixed size in pixels.
    for (const double zoom : {4.0, 10.0}) {
        presenter.setViewTransformProvider(view(zoom));
        QRectF bounds;
        for (const QPainterPath& shape : presenter.getShapes())
            bounds = bounds.united(shape.boundingRect());
        // The picture's paths are 10 wide and 19.5 high with its origin on the platform; the screw's occlusal
        // diameter is 1.5, and the proportions stay.
        EXPECT_NEAR(1.5 * zoom, bounds.width(), 1e-6) << zoom;
        // At a zoom of 10 the icon is 15 pixels wide and 15 * 1.95 = 29.25 high.
        EXPECT_NEAR(1.5 * zoom * 1.95, bounds.height(), 1e-6) << zoom;
        EXPECT_NEAR(50 + zoom * straightened[0], bounds.center().x(), 1e-6) << zoom;
        // The point lies 0.3 below the platform, 3 pixels at a zoom of 10, as y grows downwards in
        // the pane.
        EXPECT_TRUE(
            presenter.isPicked(QPointF(50 + zoom * straightened[0], 200 - zoom * straightened[1] + zoom * 0.3)));
    }

    // Drawn where it is picked; hidden, it is never picked.
    QImage image(400, 400, QImage::Format_RGB32);
    // A black ground makes pixels painted in another colour stand out.
    image.fill(Qt::black);
    QPainter painter(&image);
    presenter.draw(painter);
    painter.end();
    // The loop left the zoom at 10, hence the factor here. The point is 8 pixels below the
    // platform.
    const QPoint shaft(qRound(50 + 10 * straightened[0]), qRound(200 - 10 * straightened[1] + 10 * 0.8));
    EXPECT_NE(qRgb(0, 0, 0), image.pixel(shaft));
    presenter.setVisible(false);
    EXPECT_FALSE(presenter.isPicked(QPointF(shaft)));
}

} // namespace
