/*
 * Runs the 3D pane's controller on a document with surfaces and a space measurement, and checks
 * its picture, clipping, picking, properties, bounds, zoom limits and reaction to a render fault.
 * The fixture registers the navigation service and builds the document, but leaves the controller
 * to the tests, so that they can first change settings, objects or the widget's size. A test then
 * mostly calls attach, which connects the widget and turns the view to the top, and reads the
 * outcome from exported images, signals or the log. Two small fakes supply a grey cut picture and
 * a failing render target.
 */
#include "ViewPanes/View3d/View3dController.h"

#include "Model/Dom/Bone.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/Surface.h"
#include "Model/NavigationService.h"
#include "UiCommons/MessageDialogTemplate.h"
#include "UiCommons/MessageDialogTemplatePreprocessors.h"
#include "VekComponents/Camera.h"
#include "VekComponents/ViewController.h"
#include "VekComponents/ViewManipulator.h"
#include "ViewPanes/Overlay/ObjectOverlayScene.h"
#include "ViewPanes/View3d/BoundsController.h"
#include "ViewPanes/View3d/Overlay3dPresenterManager.h"
#include "ViewPanes/View3d/Scene3dPresenterManager.h"
#include "ViewPanes/View3d/Scene3dSurfacePresenter.h"
#include "ViewPanes/ViewPanesModule.h"
#include "ViewPanes/ViewWidget.h"
#include "ViewPanes/tests/TestOverlayItems.h"
#include "ViewPanes/tests/ViewsEnvironment.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/ModalDialogDriver.h"
#include "testsupport/views/DocumentBuilder.h"
#include "testsupport/views/PublishedTaskManager.h"
#include "testsupport/views/SettingsFile.h"
#include "vek/bitmap/IBitmap.h"
#include "vek/math3d/Frame.h"
#include "vek/view3d/ICamera.h"
#include "vek/view3d/RenderTarget.h"
#include "vek/view3d/View3D.h"

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace {

using Model::Dom::Object;
using ViewPanes::View3d::View3dController;
using PointD = vek::Point<double, 3>;
using VectorD = vek::Vector<double, 3>;

// Creates the folder on each call; mkpath also succeeds when the folder is already there, so no
// test depends on another having run first. Tests pass different names, which keeps one picture
// from overwriting another.
QString view3dOutput(const QString& name)
{
    const QString folder = QStringLiteral(VIEWPANES_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/ViewPanesGL-View3d-") + name + QStringLiteral(".png");
}

// White means that each channel lies in 251 to 255, so slight shading of the background still
// counts as empty, while a grey of 250 counts as drawn.
bool isWhite(QRgb colour)
{
    return qRed(colour) > 250 && qGreen(colour) > 250 && qBlue(colour) > 250;
}

// An 8-bit slice picture of one grey value, for the cut faces.
class PlainSliceBitmap : public vek::IBitmap<vek::PixelFormat::UInt8>
{
public:
    PlainSliceBitmap(unsigned long width, unsigned long height) : m_size(width, height) {}
    vek::PixelFormat GetPixelFormat() const override { return vek::PixelFormat::UInt8; }
    vek::SizePixels GetSize() const override { return m_size; }

protected:
    // Writes rowStride bytes for each row, not just the width, so any padding at the row's end is
    // filled as well. A bitmap of 48 rows yields 48 times rowStride bytes.
    void WritePixels_(std::ostream& stream, unsigned long rowStride) const override
    {
        // The cast keeps the byte pattern of 128 even where char is signed, so the streamed rows
        // agree with what GetPixel_ returns.
        const std::vector<char> row(rowStride, static_cast<char>(128));
        for (unsigned long y = 0; y < m_size.GetHeight(); ++y)
            stream.write(row.data(), static_cast<std::streamsize>(rowStride));
    }
    using vek::IBitmapSource::WritePixels_;
    unsigned char GetPixel_(unsigned long, unsigned long) const override { return 128; }

private:
    vek::SizePixels m_size;
};

// A render target whose frame buffer cannot be had: the fault a broken driver gives while painting.
class UnusableRenderTarget : public vek::view3d::RenderTarget
{
public:
    explicit UnusableRenderTarget(std::shared_ptr<vek::RenderContext> context) : RenderTarget(std::move(context)) {}

protected:
    // Throws before any buffer exists. The text matters, because the fault test looks for it at
    // the end of the controller's log line.
    std::shared_ptr<vek::IFrameBuffer> GetNextFrameBuffer() override
    {
        throw std::logic_error("frame buffer is not usable");
    }
    void PresentFrameBuffer(std::shared_ptr<vek::IFrameBuffer>) override {}
};

// The 3D pane over the completed fixture document, on a shown widget of 320 x 240, looking down the z axis.
class View3dFixture : public ::testing::Test
{
protected:
    // The service goes into the pool before a test can build a controller. The controller stays
    // null here, so a test must create it before it calls attach, exported or pixelOf, which use
    // it unchecked.
    View3dFixture()
    {
        Core::ObjectsPool::getInstance().add(&navigation, QStringLiteral("Model::NavigationService"), false);
        document = builder.panesDocument(env.document, vantorel::JawType::Mandible);
        widget.resize(320, 240);
    }
    // The widget is detached while both sides are still alive, then the controller goes, and the
    // service leaves the pool last, before the member itself is destroyed. The checks cover a test
    // that ended without a controller or without a widget attached.
    ~View3dFixture() override
    {
        if (controller && controller->getViewWidget())
            controller->setViewWidget(nullptr);
        controller.reset();
        Core::ObjectsPool::getInstance().erase(&navigation);
    }

    // The orientation is set after the widget is connected, so that tests relying on pixel
    // positions start from the same view from above.
    void attach()
    {
        controller->setViewWidget(&widget);
        controller->getViewManipulator()->applyPredefinedOrientation(VekComponents::ViewManipulator::Top, QRect());
    }

    // Reads the picture back from disk, so the tests judge the written file and not a picture in
    // memory. A failed export is recorded without ending the test, and a file that cannot be read
    // gives a null image, which callers notice by its size or by isNull.
    QImage exported(const QString& name)
    {
        const QString path = view3dOutput(name);
        EXPECT_TRUE(controller->exportToImage(path));
        return QImage(path);
    }

    // Takes a world point through the current view transform, so the result holds just until the
    // view is next moved. The depth is dropped and the fractions are cut off towards zero: 160.9
    // becomes 160.
    QPoint pixelOf(const PointD& world) const
    {
        const PointD at = controller->getVekViewController()->getTransformToView() * world;
        return QPoint(int(at[0]), int(at[1]));
    }

    // The axes are x and y, so their cross product, the normal, is +z. Raising z therefore moves
    // the cut upwards and leaves more of the scene behind the frame.
    static vek::Frame<double> axialFrame(double z)
    {
        return vek::Frame<double>(PointD(0, 0, z), VectorD(1, 0, 0), VectorD(0, 1, 0), 24.0, 24.0);
    }

    // Members are built from here downwards and destroyed in reverse, so the task manager and the
    // environment exist before the document, widget and controller and outlive them. Keep that
    // order when adding a member.
    TestSupport::PublishedTaskManager tasks;
    ViewPanesTests::ViewsEnvironment env;
    Model::NavigationService navigation;
    TestViews::DocumentBuilder builder;
    TestViews::DocumentBuilder::PanesDocument document;
    ViewPanes::ViewWidget widget;
    std::unique_ptr<View3dController> controller;
};

TEST_F(View3dFixture, TheExportShowsTheSurfacesWithTheSpaceMeasurementDrawnOver)
{
    controller = std::make_unique<View3dController>();
    attach();
    const QImage image = exported(QStringLiteral("fixture"));
    ASSERT_EQ(QSize(320, 240), image.size());

    // The surfaces fill a good part of the middle.
    int drawn = 0;
    // Counts the pixels looked at in the loop header. For 320 x 240 these are x 80 to 239 and y 60
    // to 179, so 19200 pixels, of which more than 3840 must be drawn.
    int inspected = 0;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
        for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x, ++inspected)
            drawn += isWhite(image.pixel(x, y)) ? 0 : 1;
    EXPECT_GT(drawn, inspected / 5);

    // The measurement is an overlay: the painted pane differs from the rendered scene along it.
    ViewPanes::Overlay::ObjectOverlayItem* item =
        controller->getObjectOverlayScene()->findObjectItem(document.spaceMeasurement);
    ASSERT_NE(nullptr, item);
    EXPECT_TRUE(item->isDrawable());
    // Both pictures are compared by colour alone: the mask 0xffffff drops the alpha byte, which
    // could differ between the file and the rendered scene without any visible difference.
    const QImage scene = controller->getVekViewController()->getRenderedScene().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), scene.size());
    int overlaid = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            overlaid += (image.pixel(x, y) & 0xffffff) != (scene.pixel(x, y) & 0xffffff) ? 1 : 0;
    EXPECT_GT(overlaid, 30);
}

// The size changes after the controller is made but before the widget is attached, so a picture
// size taken from the fixture's original 320 x 240 would fail here.
TEST_F(View3dFixture, TheFirstPictureHasTheWidgetsSize)
{
    controller = std::make_unique<View3dController>();
    widget.resize(480, 360);
    controller->setViewWidget(&widget);
    QImage image(widget.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    // Emitting the signal by hand makes the controller paint into the image, so the test needs no
    // window on the screen and no event loop.
    emit widget.paint(painter);
    painter.end();
    EXPECT_EQ(QSize(480, 360), controller->getVekViewController()->getRenderedScene().size());
}

// The signal count tells the transitions apart: ending without a start leaves it at 0, the first
// frame makes it 1, further frames leave it at 1, and ending makes it 2.
TEST_F(View3dFixture, ClippingReportsOnlyItsTransitions)
{
    controller = std::make_unique<View3dController>();
    attach();
    QSignalSpy activated(controller.get(), &View3dController::clippingActivated);
    const PlainSliceBitmap bitmap(48, 48);

    controller->setClippingFrame(nullptr, nullptr);
    EXPECT_EQ(0, activated.count()) << "ending clipping that never began";

    const vek::Frame<double> frame = axialFrame(6.0);
    controller->setClippingFrame(&frame, &bitmap);
    ASSERT_EQ(1, activated.count());
    EXPECT_TRUE(activated.last().at(0).toBool());
    EXPECT_TRUE(controller->isClippingActive());
    ASSERT_NE(nullptr, controller->getOverlayManager()->getClippingFrame());

    // An equal frame in a different object, followed by one that has really moved. Neither may
    // signal again, yet the overlay must take over the new position, which is why the origin is
    // checked against 7.
    const vek::Frame<double> same = axialFrame(6.0);
    controller->setClippingFrame(&same, &bitmap);
    const vek::Frame<double> next = axialFrame(7.0);
    controller->setClippingFrame(&next, &bitmap);
    EXPECT_EQ(1, activated.count());
    EXPECT_EQ(7.0, controller->getOverlayManager()->getClippingFrame()->GetOrigin()[2]);
    const QImage clipped = exported(QStringLiteral("clipped"));
    EXPECT_FALSE(clipped.isNull());

    controller->setClippingFrame(nullptr, nullptr);
    ASSERT_EQ(2, activated.count());
    EXPECT_FALSE(activated.last().at(0).toBool());
    EXPECT_EQ(nullptr, controller->getOverlayManager()->getClippingFrame());
}

// Each object isolates one rule. With the cut at z = 6, the cube centred at z = 2 lies 4 behind
// the frame and the one at z = 10 lies 4 in front.
TEST_F(View3dFixture, PresentedOnViewFollowsVisibilityClippingAndTheOverlay)
{
    const auto below = builder.cube(QStringLiteral("below"), 1.0, vek::Matrix<double>::Translate(20, 20, 2));
    const auto above = builder.cube(QStringLiteral("above"), 1.0, vek::Matrix<double>::Translate(20, 20, 10));
    ASSERT_TRUE(TestViews::DocumentBuilder::add(env.document, {below, above}));
    controller = std::make_unique<View3dController>();
    attach();
    // Sits at the same place as the cube that stays behind the cut, so invisibility alone can
    // explain why it is not presented, both before and during clipping.
    const auto hidden = builder.cube(QStringLiteral("hidden"), 1.0, vek::Matrix<double>::Translate(20, 20, 2));
    hidden->setVisible(false);
    ASSERT_TRUE(TestViews::DocumentBuilder::add(env.document, {hidden}));

    EXPECT_FALSE(controller->isObjectPresentedOnView(hidden)) << "hidden";
    EXPECT_TRUE(controller->isObjectPresentedOnView(above)) << "unclipped";
    EXPECT_TRUE(controller->isObjectPresentedOnView(document.spaceMeasurement)) << "unclipped";

    const PlainSliceBitmap bitmap(48, 48);
    const vek::Frame<double> frame = axialFrame(6.0);
    controller->setClippingFrame(&frame, &bitmap);
    // The frame's normal points up (+z): what lies below it stays.
    ViewPanesTests::TestObjectItem item(above, 0.0, QRectF(0, 0, 10, 10));
    // The item lives on the stack and is handed over as a plain pointer, so it has to be taken out
    // again before the test body ends; the controller is destroyed later, in the fixture's
    // destructor.
    controller->getObjectOverlayScene()->addObjectItem(&item);
    struct Case
    {
        const char* name;
        std::shared_ptr<Object> object;
        bool presented;
    };
    // The item overrides the position test, as the cube above the cut shows. Without an item, a
    // surface must lie strictly behind the frame, since a centre exactly on it is not enough, and
    // an object that is no surface is not presented.
    const Case cases[] = {
        {"hidden while clipped", hidden, false},
        {"a drawable overlay item shows it", above, true},
        {"not a surface, no overlay item", document.spaceMeasurement, false},
        {"a surface whose centre lies behind the frame", below, true},
        {"a surface whose centre lies on the frame", document.bone, false},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(entry.presented, controller->isObjectPresentedOnView(entry.object)) << entry.name;
    // With the item gone the same cube is judged by its position again, and the answer flips from
    // true to false.
    controller->getObjectOverlayScene()->removeObjectItem(&item);
    EXPECT_FALSE(controller->isObjectPresentedOnView(above)) << "its centre lies in front of the frame";
}

// Picks one pixel in three situations: surface alone, overlay of equal priority and overlay of
// lower priority. The overlay wins the tie, and the surface wins as soon as the overlay ranks
// below it.
TEST_F(View3dFixture, PickingWeighsTheOverlayItemAgainstTheSurfacePresenter)
{
    controller = std::make_unique<View3dController>();
    attach();
    exported(QStringLiteral("pick"));
    const QPoint at = pixelOf(PointD(16, 18, 6));
    ViewPanes::View3d::Scene3dSurfacePresenter* presenter = controller->getScene3dPresenterManager()->pick(at, nullptr);
    ASSERT_NE(nullptr, presenter);
    // Pins the surface's priority at 1, since the cases below rest on Medium being equal to it and
    // Low being less.
    ASSERT_EQ(vek::scenegraph::PickingPriority(1), presenter->getPickingPriority());
    EXPECT_EQ(std::static_pointer_cast<Object>(presenter->getSurface()), controller->pick(at)) << "surface only";

    const auto marker = builder.cube(QStringLiteral("marker"), 1.0);
    // The rectangle reaches 5 pixels to each side of the picked point, so the item is hit for
    // certain and the priorities decide the result.
    ViewPanesTests::TestObjectItem item(marker, 100.0, QRectF(at.x() - 5, at.y() - 5, 10, 10));
    controller->getObjectOverlayScene()->addObjectItem(&item);
    item.setPriority(ViewPanes::Overlay::OverlayItem::Medium);
    EXPECT_EQ(std::static_pointer_cast<Object>(marker), controller->pick(at)) << "equal priorities: the overlay";
    item.setPriority(ViewPanes::Overlay::OverlayItem::Low);
    EXPECT_EQ(std::static_pointer_cast<Object>(presenter->getSurface()), controller->pick(at)) << "lower overlay";
    controller->getObjectOverlayScene()->removeObjectItem(&item);
    EXPECT_EQ(nullptr, controller->pick(QPoint(2, 2))) << "nothing in the corner";
}

// Rotating and panning first gives a matrix whose rows and columns differ, so a transposed
// property would be noticed. Row 1, column 3 must be found at index 1 * 4 + 3 = 7.
TEST_F(View3dFixture, TheTransformPropertyHoldsTheViewTransformRowByRow)
{
    controller = std::make_unique<View3dController>();
    attach();
    controller->getViewManipulator()->rotate(30, -20);
    controller->getViewManipulator()->pan(12, -7, false);
    const QList<double> values = controller->property("transform").value<QList<double>>();
    ASSERT_EQ(16, values.size());
    // The camera holds floats and the property holds doubles. Widening a float to double is exact,
    // so the values can be compared without a tolerance.
    const vek::Matrix<float> view = controller->getVekViewController()->getVekView()->GetCamera()->GetViewTransform();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(double(view(row, column)), values[row * 4 + column]) << row << ", " << column;
    EXPECT_EQ(controller->getViewManipulator(), controller->property("manipulator").value<QObject*>());
    EXPECT_DOUBLE_EQ(controller->getViewManipulator()->getZoom(), controller->property("zoom").toDouble());
}

TEST_F(View3dFixture, AddingASurfaceMovesTheManipulatorsBounds)
{
    controller = std::make_unique<View3dController>();
    attach();
    // The spy starts after attach, so bounds changes from setting up the pane are not counted.
    QSignalSpy bounds(controller->getBoundsController(), &ViewPanes::View3d::BoundsController::boundsChanged);
    const auto far = builder.cube(QStringLiteral("far"), 2.0, vek::Matrix<double>::Translate(60, 0, 0));
    ASSERT_TRUE(TestViews::DocumentBuilder::add(env.document, {far}));
    ASSERT_GE(bounds.count(), 1) << "the bounds follow the scene the view draws";
    const vek::Rect<double, 3> box = controller->getBoundsController()->get3dBounds();
    // The cube of edge 2 is centred at x = 60 and so reaches x = 61. Origin plus extent gives the
    // box's far side, which the new cube must now define.
    EXPECT_NEAR(61.0, box.GetOrigin()[0] + box.GetExtent()[0], 1e-4);
}

// The settings are written before each controller is made, because the limits are checked straight
// after construction. When the minimum exceeds the maximum, as 30 does 2, both values are dropped
// for 0.5 and 20 and the conflict is logged once.
TEST_F(View3dFixture, ZoomLimitsComeFromTheSettingsUnlessTheyContradict)
{
    TestSupport::SettingsFile settings;
    settings.set(QStringLiteral("ViewPanes"), QStringLiteral("MinimumZoom"), 0.25);
    settings.set(QStringLiteral("ViewPanes"), QStringLiteral("MaximumZoom"), 8.0);
    controller = std::make_unique<View3dController>();
    EXPECT_EQ(std::make_pair(0.25, 8.0), controller->getVekViewController()->getCamera()->getZoomLimits());
    settings.set(QStringLiteral("ViewPanes"), QStringLiteral("MinimumZoom"), 30.0);
    settings.set(QStringLiteral("ViewPanes"), QStringLiteral("MaximumZoom"), 2.0);
    TestSupport::LogCapture4cplus log;
    controller = std::make_unique<View3dController>();
    EXPECT_EQ(std::make_pair(0.5, 20.0), controller->getVekViewController()->getCamera()->getZoomLimits());
    EXPECT_EQ(1u, log.find("View3dController: minimum zoom 30 exceeds maximum zoom 2").size());
}

TEST_F(View3dFixture, ARenderingFaultDisablesThePaneTellsTheUserAndQuits)
{
    ViewPanesModule module;
    controller = std::make_unique<View3dController>();
    attach();
    vek::view3d::View3D& view = *controller->getVekViewController()->getVekView();
    // Kept, and given back at the end: the working target frees its buffer with the context current.
    const std::shared_ptr<vek::view3d::RenderTarget> working = view.GetRenderTarget();
    // Swapped in after attach, so the pane is set up with a working target and the fault first
    // shows when the scene is next painted.
    view.SetRenderTarget(std::make_shared<UnusableRenderTarget>(view.GetContext()));
    controller->getVekViewController()->updateView();

    // The registered dialog carries the placeholder that the shell fills in.
    ASSERT_TRUE(UiCommons::MessageDialogTemplate::getRegisteredTemplates().contains(QStringLiteral("RM-4")));
    // Looked up after the check that the key exists, since value would otherwise return a default
    // template and hide the cause. The registered text must still hold the placeholder, which is
    // replaced in the template being shown.
    const UiCommons::MessageDialogTemplate registered =
        UiCommons::MessageDialogTemplate::getRegisteredTemplates().value(QStringLiteral("RM-4"));
    EXPECT_TRUE(registered.text.contains(QStringLiteral("<a href='{-SUPPORTURL-}'>")));
    EXPECT_EQ(QMessageBox::Critical, registered.icon);
    ASSERT_TRUE(UiCommons::MessageDialogTemplatePreprocessors::add(
        QStringLiteral("zz-test-support-url"), [](UiCommons::MessageDialogTemplate& shown) {
            shown.text.replace(QStringLiteral("{-SUPPORTURL-}"), QStringLiteral("https://support.example/"));
        }));

    QString shownText;
    // Answers the modal box from inside its own event loop. Without the click the test would wait
    // there for a user.
    TestSupport::ModalDialogDriver driver(TestSupport::ModalDialogDriver::on<QMessageBox>([&](QMessageBox& box) {
        shownText = box.text();
        TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Ok"))(box);
    }));
    TestSupport::LogCapture4cplus log;
    QEventLoop loop;
    // Queued with no delay so that the export runs inside the loop below. A request to quit made
    // before a loop runs would have no effect on it.
    QTimer::singleShot(0, [this]() { controller->exportToImage(view3dOutput(QStringLiteral("fault"))); });
    // Ends the wait after 30 seconds with 7, so a quit that did not come is told apart from the 0
    // that a normal quit returns.
    QTimer::singleShot(30000, [&loop]() { loop.exit(7); });
    const int code = loop.exec();
    // The registry is static and outlives the test, so the preprocessor is removed, and the
    // working target put back, before any assertion below can return early.
    UiCommons::MessageDialogTemplatePreprocessors::remove(QStringLiteral("zz-test-support-url"));
    view.SetRenderTarget(working);

    EXPECT_EQ(0, code) << "the application was asked to quit";
    EXPECT_EQ(1, driver.shownCount());
    EXPECT_TRUE(shownText.contains(QStringLiteral("<a href='https://support.example/'>"))) << shownText.toStdString();
    EXPECT_TRUE(shownText.startsWith(QStringLiteral("VANTOREL Editor will be terminated.")));
    EXPECT_FALSE(widget.isEnabled());
    const auto lines =
        log.find("View3dController: Exception occurred in rendering component: frame buffer is not usable");
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(40000, lines.front().level);
}

} // namespace
