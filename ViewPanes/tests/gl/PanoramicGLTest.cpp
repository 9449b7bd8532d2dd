/*
 * Paints the panoramic pane into an image through its widget's paint signal and checks the pixels,
 * the scene and the log. A typical test fills the document, makes a controller, connects it to the
 * fixture's widget and paints; the picture's place on screen is then read back from the
 * controller's slice frame and offscreen view. The order matters: the document must hold a scan
 * and a visible curve before create(), and the widget is detached before the controller is
 * destroyed.
 */
#include "ViewPanes/View2d/PanoramicViewController.h"

#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Scan.h"
#include "Model/NavigationService.h"
#include "VekComponents/SliceSet.h"
#include "VekComponents/SliceSetFactory.h"
#include "VekComponents/ViewController.h"
#include "ViewPanes/Overlay/ObjectOverlayScene.h"
#include "ViewPanes/View2d/Overlay2dPresenterManager.h"
#include "ViewPanes/View2d/PanoramicFixationScrewPresenter.h"
#include "ViewPanes/View2d/View2dManipulator.h"
#include "ViewPanes/View3d/Scene3dPresenterManager.h"
#include "ViewPanes/View3d/Scene3dSurfacePresenter.h"
#include "ViewPanes/ViewWidget.h"
#include "ViewPanes/tests/ViewsEnvironment.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/views/DocumentBuilder.h"
#include "testsupport/views/PublishedTaskManager.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace {

using ViewPanes::View2d::PanoramicViewController;
using PanoramicPoint = vek::Point<double, 3>;

void savePanoramicPicture(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(VIEWPANES_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    image.save(folder + QStringLiteral("/ViewPanesGL-panoramic-") + name + QStringLiteral(".png"));
}

// The views' services, a navigation service and a 400 x 300 pane.
class PanoramicFixture : public ::testing::Test
{
protected:
    PanoramicFixture()
    {
        Core::ObjectsPool::getInstance().add(&navigation, QStringLiteral("Model::NavigationService"), false);
        widget.resize(400, 300);
    }
    ~PanoramicFixture() override
    {
        // A test may leave a controller without a widget or no controller, so both are asked
        // first. A connected controller is detached while the widget still lives, and the
        // navigation service leaves the pool before the member is destroyed.
        if (controller && controller->getViewWidget())
            controller->setViewWidget(nullptr);
        controller.reset();
        Core::ObjectsPool::getInstance().erase(&navigation);
    }

    QImage paint()
    {
        QImage image(widget.size(), QImage::Format_RGB32);
        // Pixels the pane leaves unpainted stay magenta (255, 0, 255). The tests count that
        // neither as grey nor as blue, since its blue exceeds its red by 0, so a gap cannot pass
        // for scan or implant.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        emit widget.paint(painter);
        painter.end();
        return image;
    }

    // The on-screen rectangle of the picture laid flat in the offscreen scene.
    QRectF pictureOnScreen() const
    {
        // The frame's origin is the picture's lower left corner: the height along up reaches the
        // top left, the width along right the bottom right. Both go through the view's current
        // transform.
        const vek::Frame<double>& frame = controller->getSliceFrame();
        const vek::Matrix<double> toView = controller->getOffscreenView()->getTransformToView();
        const PanoramicPoint topLeft = toView * (frame.GetOrigin() + frame.GetHeight() * frame.GetUp());
        const PanoramicPoint bottomRight = toView * (frame.GetOrigin() + frame.GetWidth() * frame.GetRight());
        return QRectF(QPointF(topLeft[0], topLeft[1]), QPointF(bottomRight[0], bottomRight[1]));
    }

    TestSupport::PublishedTaskManager tasks;
    ViewPanesTests::ViewsEnvironment env;
    Model::NavigationService navigation;
    TestViews::DocumentBuilder builder;
    ViewPanes::ViewWidget widget;
    std::unique_ptr<PanoramicViewController> controller;
};

// Fills the document step by step and asks the factory after each step. The hidden curve stays in
// the document when the visible one is added, so create() must pass over it.
TEST_F(PanoramicFixture, CreateNeedsAScanAndAVisibleCurveOfPoints)
{
    EXPECT_FALSE(PanoramicViewController::create()) << "empty document";
    env.document.getIndex().add(builder.scan(0.0));
    EXPECT_FALSE(PanoramicViewController::create()) << "no curve";
    const auto hidden = builder.panoramicCurve(QStringLiteral("Hidden"), {{2, 12, 6}, {22, 12, 6}});
    hidden->setVisible(false);
    env.document.getIndex().add(hidden);
    EXPECT_FALSE(PanoramicViewController::create()) << "hidden curve";
    env.document.getIndex().add(builder.panoramicCurve(QStringLiteral("Visible"), {{2, 12, 6}, {22, 12, 6}}));
    controller = PanoramicViewController::create();
    ASSERT_TRUE(controller);
    ASSERT_EQ(1, controller->getSliceSet()->getCount());
}

TEST_F(PanoramicFixture, ThePaneShowsTheRadiographWithTheStraightenedImplantsOverIt)
{
    const auto document = builder.panesDocument(env.document, vantorel::JawType::Mandible);
    controller = PanoramicViewController::create();
    ASSERT_TRUE(controller);
    controller->setViewWidget(&widget);
    const QImage image = paint();
    savePanoramicPicture(image, QStringLiteral("fixture"));

    // Implants, abutments, nerve and the implants' restorative spaces are 3D; fixation screws are icons.
    ViewPanes::View3d::Scene3dPresenterManager& scene = *controller->getScene3dPresenterManager();
    EXPECT_NE(nullptr, scene.findPresenter(document.lower.implant));
    EXPECT_NE(nullptr, scene.findPresenter(document.lower.abutment));
    EXPECT_NE(nullptr, scene.findPresenter(document.lower.restorativeSpace));
    EXPECT_NE(nullptr, scene.findPresenter(document.nerve));
    EXPECT_EQ(nullptr, scene.findPresenter(document.fixation.fixationScrew));
    EXPECT_EQ(nullptr, scene.findPresenter(document.fixation.restorativeSpace)) << "a fixation screw's space";
    EXPECT_EQ(nullptr, scene.findPresenter(document.bone));
    ViewPanes::View2d::Overlay2dPresenterManager& overlay = *controller->getOverlayManager();
    // qobject_cast gives null both for no presenter and for one of another class, so the assertion
    // below covers the two.
    auto* icon = qobject_cast<ViewPanes::View2d::PanoramicFixationScrewPresenter*>(
        overlay.findPresenter(document.fixation.fixationScrew));
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(ViewPanes::Overlay::OverlayItem::Medium, icon->getPriority());
    EXPECT_EQ(nullptr, overlay.findPresenter(document.axialMeasurement));
    EXPECT_EQ(nullptr, overlay.findPresenter(document.crossSectionalMeasurement));

    // The picture fills the slice rectangle and shows the scan in many grey levels; the blue implant is drawn
    // over it.
    const QRect slice = controller->getViewManipulator()->getViewSliceRect().toRect().intersected(image.rect());
    // The rectangle was cut to the image because it may reach past the pane, where reading a pixel
    // is invalid. An empty one would leave the loops nothing to count.
    ASSERT_FALSE(slice.isEmpty());
    std::set<int> greys;
    int blue = 0;
    for (int y = slice.top(); y <= slice.bottom(); ++y)
        for (int x = slice.left(); x <= slice.right(); ++x) {
            const QRgb colour = image.pixel(x, y);
            if (qRed(colour) == qGreen(colour) && qGreen(colour) == qBlue(colour))
                greys.insert(qRed(colour));
            // The margin of 60 keeps greys and near greys out: (90, 100, 160) counts, (200, 200,
            // 200) does not.
            if (qBlue(colour) > qRed(colour) + 60)
                ++blue;
        }
    EXPECT_GT(greys.size(), 8u);
    EXPECT_GT(blue, 20);
}

// Connecting chooses the slice before the pane's first resize gives the offscreen view a size: the scene is placed
// at the resize, with nothing to report before it.
TEST_F(PanoramicFixture, ConnectingPlacesTheSceneWithoutAnErrorWhetherItHoldsObjectsOrNot)
{
    const struct
    {
        const char* what;
        bool objects;
    } cases[] = {{"scan and curve only", false}, {"implants, abutments, nerve", true}};
    for (const auto& c : cases) {
        env.document.getIndex().clear();
        if (c.objects) {
            builder.panesDocument(env.document, vantorel::JawType::Mandible);
        } else {
            env.document.getIndex().add(builder.scan(0.0));
            env.document.getIndex().add(
                builder.panoramicCurve(QStringLiteral("Curve"), {PanoramicPoint(2, 12, 6), PanoramicPoint(22, 12, 6)}));
        }
        controller = PanoramicViewController::create();
        ASSERT_TRUE(controller) << c.what;
        // Capturing starts before the widget is connected, so what connecting itself logs is
        // judged too.
        TestSupport::LogCapture4cplus log;
        controller->setViewWidget(&widget);
        const QImage image = paint();
        // log4cplus gives its error level the value 40000 and its warning level 30000, so warnings
        // pass and errors or worse fail.
        for (const TestSupport::CapturedLogLine& line : log.lines())
            EXPECT_LT(line.level, 40000) << c.what << ": " << line.message;
        EXPECT_NEAR(controller->getViewManipulator()->getViewSliceRect().left(), pictureOnScreen().left(), 1.0)
            << c.what;
        EXPECT_NEAR(controller->getViewManipulator()->getViewSliceRect().right(), pictureOnScreen().right(), 1.0)
            << c.what;
        controller->setViewWidget(nullptr);
        controller.reset();
    }
}

TEST_F(PanoramicFixture, TheFlatPictureLiesBehindTheSceneAndFollowsZoomAndPan)
{
    const auto document = builder.panesDocument(env.document, vantorel::JawType::Mandible);
    controller = PanoramicViewController::create();
    ASSERT_TRUE(controller);
    controller->setViewWidget(&widget);
    paint();

    // A slice along a bent curve is a row of frames, and laying it flat keeps its length: frames
    // 12 and 8 wide make a picture 20 wide. Height and the origin's z come from the first frame.
    const std::vector<vek::Frame<double>>& frames = controller->getSliceSet()->getFrames(0);
    double width = 0.0;
    for (const vek::Frame<double>& frame : frames)
        width += frame.GetWidth();
    const vek::Frame<double>& flat = controller->getSliceFrame();
    EXPECT_NEAR(width, flat.GetWidth(), 1e-9);
    EXPECT_NEAR(frames.front().GetHeight(), flat.GetHeight(), 1e-9);
    EXPECT_EQ(frames.front().GetOrigin()[2], flat.GetOrigin()[2]);

    // One behind the upper y bound of everything else.
    const auto node = controller->getSliceNode();
    ASSERT_TRUE(node);
    // Starts empty and grows by union. A child's bounds are in its own coordinates, so its
    // transform is applied before the box is added.
    vek::Rect<float, 3> others;
    for (const auto& child : *controller->getScene3dPresenterManager()->getSceneTreeRoot())
        if (child != node) {
            vek::Rect<float, 3> box = child->GetBounds();
            box.Transform(child->GetTransform());
            others += box;
        }
    ASSERT_FALSE(others.IsEmpty());
    // The upper bound is origin plus extent: with the others from y = -3 to 4 that is -3 + 7, and
    // the picture lies at 5.
    EXPECT_NEAR(others.GetOrigin()[1] + others.GetExtent()[1] + 1.0, flat.GetOrigin()[1], 1e-4);
    EXPECT_NEAR(flat.GetOrigin()[1], node->GetTransform()(1, 3), 1e-4);

    ViewPanes::View2d::View2dManipulator& manipulator = *controller->getViewManipulator();
    manipulator.zoom(1.0);
    manipulator.pan(QPointF(23, -11));
    const QImage image = paint();
    savePanoramicPicture(image, QStringLiteral("zoomed"));
    const QRectF expected = manipulator.getViewSliceRect();
    const QRectF shown = pictureOnScreen();
    EXPECT_NEAR(expected.left(), shown.left(), 1.0);
    EXPECT_NEAR(expected.top(), shown.top(), 1.0);
    EXPECT_NEAR(expected.right(), shown.right(), 1.0);
    EXPECT_NEAR(expected.bottom(), shown.bottom(), 1.0);
}

TEST_F(PanoramicFixture, BrightnessReloadsTheTextureInPlaceAndASliceChangeRebuildsTheNode)
{
    builder.sliceViewDocument(env.document, vantorel::JawType::Mandible);
    controller = PanoramicViewController::create();
    ASSERT_TRUE(controller);
    controller->setViewWidget(&widget);
    const QImage before = paint();
    // Holding the old node keeps it alive, so a rebuilt node cannot come to the same address and
    // look unchanged.
    const auto node = controller->getSliceNode();
    ASSERT_TRUE(node);

    controller->setCurrentBrightness(60);
    const QImage brighter = paint();
    savePanoramicPicture(brighter, QStringLiteral("brighter"));
    EXPECT_EQ(node, controller->getSliceNode()) << "the same node, its texture reloaded";
    const QPoint centre = controller->getViewManipulator()->getViewSliceRect().center().toPoint();
    long sumBefore = 0;
    long sumAfter = 0;
    for (int dy = -20; dy <= 20; ++dy)
        for (int dx = -40; dx <= 40; ++dx) {
            sumBefore += qGray(before.pixel(centre + QPoint(dx, dy)));
            sumAfter += qGray(brighter.pixel(centre + QPoint(dx, dy)));
        }
    // The window is 81 by 41 pixels, 3321 together, so the sum must rise by more than 33210, a
    // mean of 10 grey levels.
    EXPECT_GT(sumAfter, sumBefore + 81 * 41 * 10);

    // Emitted by hand in place of a real slice change. The node goes at once and the next paint
    // builds another, so code running between the two must expect a null node.
    emit controller->currentSliceChanged();
    EXPECT_FALSE(controller->getSliceNode()) << "dropped until the next paint";
    paint();
    ASSERT_TRUE(controller->getSliceNode());
    EXPECT_NE(node, controller->getSliceNode());
}

TEST_F(PanoramicFixture, ACurveThatDoublesBackIsPaintedWithAnErrorInsteadOfACrash)
{
    const auto document = builder.sliceViewDocument(env.document, vantorel::JawType::Mandible);
    const auto doubled = builder.panoramicCurve(QStringLiteral("Doubled"), {{2, 12, 6}, {12, 12, 6}, {2, 12, 6}});
    TestSupport::LogCapture4cplus log;
    // Built directly rather than by create(), so the controller gets the curve that runs from x =
    // 2 to 12 and back, while the slices come from the document's own curve and there is a picture
    // to show.
    controller = std::make_unique<PanoramicViewController>(*doubled->getCurve());
    controller->setSliceSet(VekComponents::SliceSetFactory::createPanoramicXray(
        document.scan->getImageBlock(), document.scan->getPhysicalOrigin(), 0.0,
        document.curve->getCurve()->GetPolyline()));
    controller->setViewWidget(&widget);
    const QImage image = paint();
    savePanoramicPicture(image, QStringLiteral("doubled"));
    // The loop below would pass on no lines, so one is asked for first. The level must equal
    // 40000: a warning or a fatal message with this prefix fails too.
    EXPECT_FALSE(log.find("PanoramicViewController: ").empty());
    for (const auto& line : log.find("PanoramicViewController: "))
        EXPECT_EQ(40000, line.level);
}

} // namespace
