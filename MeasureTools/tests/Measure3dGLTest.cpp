/*
 * Checks creating and editing 3D measurements in a rendered pane, where picking decides which
 * surface a mouse position hits. The fixture projects known model points to pixels once, and the
 * tests hand these to the tools' mouse handlers directly, without Qt's event delivery. Results are
 * read from the measurement, the object index, the undo stack, the log and, for dragging, the
 * pane's pixels. The stored pixels hold only as long as neither the pane's size nor its camera
 * changes. The last test asks the module's registered factories for the tools instead of
 * constructing them.
 */
#include "Fixture.h"

#include "MeasureTools/MeasureToolsModule.h"
#include "MeasureTools/Measurement3dCreationTool.h"
#include "MeasureTools/Measurement3dEditingTool.h"
#include "MeasureTools/MeasurementPointHandle.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/RestorativeSpace.h"
#include "VekComponents/ViewManipulator.h"
#include "ViewPanes/CreationToolFactory.h"
#include "ViewPanes/ObjectToolFactory.h"
#include "ViewPanes/Overlay/ToolOverlayScene.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/View3d/Scene3dPresenterManager.h"
#include "ViewPanes/View3d/Scene3dSurfacePresenter.h"
#include "ViewPanes/View3d/View3dController.h"
#include "testsupport/LogCapture4cplus.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

namespace MeasureToolsTest {
namespace {

using Creation3d = MeasureTools::Measurement3dCreationTool;
using Editing3d = MeasureTools::Measurement3dEditingTool;

// The document of the pane tests (the slice-view document with a bone cube of side 8 centred at (12, 12, 6), a
// fixation screw, a nerve and a 3D measurement from (4, 4, 12) to (20, 20, 12)) in a shown 3D pane of 320 x 240
// pixels looking down from the top, picked by the engine on the real display.
class Tools3dFixture : public ServicesFixture
{
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        document().setOpening();
        built = builder.panesDocument(document(), vantorel::JawType::Mandible);
        document().setOpened(true);
        widget.resize(320, 240);
        view3d = std::make_unique<ViewPanes::View3d::View3dController>();
        view3d->setViewWidget(&widget);
        // The pane has to be exposed before anything is picked, since picking works on the real
        // display.
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        // The camera is turned before any point is projected; pixels computed earlier would belong
        // to another view.
        view3d->getViewManipulator()->applyPredefinedOrientation(VekComponents::ViewManipulator::Top, QRect());
        // The bone's top face, beside both restorative spaces, and a corner of the pane where nothing lies.
        onBone = onView(Point(14, 10, 10));
        // The transform applied to (0, 0, 0) gives the place of the space's own origin in the
        // document's coordinates.
        onSpace = onView(built.upper.restorativeSpace->getTransform() * Point(0, 0, 0));
        onNothing = QPoint(3, 3);
        // Confirms that the three pixels hit what their names say. Otherwise a shifted view would
        // show up later as a failure of the tools.
        ASSERT_EQ(surfaceAt(onBone), built.bone);
        ASSERT_EQ(surfaceAt(onSpace), built.upper.restorativeSpace);
        ASSERT_EQ(surfaceAt(onNothing), nullptr);
    }
    void TearDown() override
    {
        // SetUp may have stopped before the controller was made. The controller is detached and
        // destroyed while the widget and the services still exist.
        if (view3d)
            view3d->setViewWidget(nullptr);
        view3d.reset();
        ServicesFixture::TearDown();
    }

public:
    // The transform is asked for per point and then applied to that same point. The depth is
    // dropped and the rest rounded to the nearest pixel, so picking at the result meets the
    // original point only approximately; the tests allow for that with tolerances.
    QPoint onView(const Point& point) const
    {
        const Point mapped = view3d->getToolOverlayScene()->getViewTransformProvider().getTransform(point) * point;
        return QPointF(mapped[0], mapped[1]).toPoint();
    }
    std::shared_ptr<Model::Dom::Surface> surfaceAt(const QPoint& point) const
    {
        // The pick yields a presenter, or null where nothing lies, which is passed on as a null
        // surface.
        ViewPanes::View3d::Scene3dSurfacePresenter* presenter =
            view3d->getScene3dPresenterManager()->pick(point, nullptr);
        return presenter ? presenter->getSurface() : nullptr;
    }
    // Besides returning the image it writes it to the output folder, so a failed pixel check can
    // be looked at: "Dragged" becomes MeasureToolsGL-3dDragged.png.
    QImage grabPane(const char* name)
    {
        const QImage image = widget.grab().toImage();
        const QString folder = QStringLiteral(VEK_TEST_OUTPUT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + QStringLiteral("/MeasureToolsGL-3d") + QLatin1String(name) + ".png"));
        return image;
    }
    // Some pixel within two of the point is the highlighted handle's yellow (the icon is 5 pixels across).
    static bool yellowNear(const QImage& image, const QPoint& point)
    {
        // Looks at 5 x 5 = 25 pixels, so the point has to lie at least two pixels inside the
        // image.
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const QRgb pixel = image.pixel(point + QPoint(dx, dy));
                // Low blue is what tells yellow from white: (255, 255, 0) passes, (255, 255, 255)
                // does not.
                if (qRed(pixel) > 180 && qGreen(pixel) > 160 && qBlue(pixel) < 120)
                    return true;
            }
        }
        return false;
    }

    // Sends the sequence of a real click. The tool sees the position as a hover first, and the
    // release reports no button because the buttons argument is the state after the event.
    void hoverAndClick(ViewPanes::ViewTool& tool, const QPoint& point)
    {
        EXPECT_TRUE(tool.onMouseMoved(point, Qt::NoButton, Qt::NoModifier));
        EXPECT_TRUE(tool.onMousePressed(point, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        EXPECT_TRUE(tool.onMouseReleased(point, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }

    TestViews::DocumentBuilder builder;
    TestViews::DocumentBuilder::PanesDocument built;
    ViewPanes::ViewWidget widget;
    // Declared after the widget, so it is destroyed first even if TearDown did not reset it.
    std::unique_ptr<ViewPanes::View3d::View3dController> view3d;
    QPoint onBone;
    QPoint onSpace;
    QPoint onNothing;
};

// Takes one creation tool from hovering to its second click, then compares the finished
// measurement, its undo step and the order of the log lines.
TEST_F(Tools3dFixture, CreationFollowsTheSurfacesUnderTheMouse)
{
    auto tool = std::make_unique<Creation3d>(*view3d);
    // Taken before the clicks, because the tool makes itself a new measurement once this one is
    // finished. The shared pointer also keeps it alive after the tool is destroyed and after the
    // undo.
    const std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement = tool->getMeasurement();
    struct Case
    {
        const char* name;
        QPoint point;
        Qt::MouseButtons buttons;
        bool measurementCursor;
    };
    // The last case uses the same pixel as the first, so the forbidden cursor there comes from the
    // held button and not from the surface.
    const Case cases[] = {
        {"over the bone", onBone, Qt::NoButton, true},
        {"over nothing", onNothing, Qt::NoButton, false},
        {"over a restorative space", onSpace, Qt::NoButton, true},
        {"a button held", onBone, Qt::LeftButton, false},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(tool->onMouseMoved(c.point, c.buttons, Qt::NoModifier)) << c.name;
        EXPECT_TRUE(sameCursor(tool->getCursor(), c.measurementCursor ? measurementCursor() : forbiddenCursor()))
            << c.name;
    }
    EXPECT_FALSE(inObjectIndex(measurement)) << "nothing is shown before the first click";

    // A click over nothing fixes no point.
    EXPECT_TRUE(tool->onMousePressed(onNothing, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // The press was accepted, yet the point count stays at zero, so the next click on the bone
    // still sets point 0.
    EXPECT_EQ(tool->getPointCount(), 0);

    // Capturing starts after the tool was made and the miss was clicked, so the expected lines
    // below begin with the first point and contain no start line.
    TestSupport::LogCapture4cplus log;
    // The signal is counted directly after the second click, without running the event loop, so it
    // has to be emitted during the click.
    QSignalSpy finished(tool.get(), &Creation3d::workFinished);
    hoverAndClick(*tool, onBone);
    // One click already puts the unfinished measurement into the object index; the document is
    // checked only when the tool is gone.
    EXPECT_TRUE(inObjectIndex(measurement));
    EXPECT_EQ(features(), QStringList{QStringLiteral("Add measurement on 3D View")});
    hoverAndClick(*tool, onSpace);
    EXPECT_EQ(finished.count(), 1);
    tool.reset();

    ASSERT_TRUE(inDocument(measurement));
    // Both clicks together make one undo step, so a single undo below removes the whole
    // measurement.
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("adding measurement \"%1\"").arg(measurement->getName()));
    EXPECT_EQ(measurement->getPoint(0).object.lock(), built.bone) << "the ends lie on different surfaces";
    EXPECT_EQ(measurement->getPoint(1).object.lock(), built.upper.restorativeSpace);
    // The cube has side 8 and is centred at z = 6, so its top face lies at 6 + 4 = 10.
    EXPECT_NEAR(measurement->getPoint(0).position[2], 10.0, 0.05) << "on the bone's top face";
    // The tolerance across the view is wider than in depth because the click was rounded to a
    // whole pixel, while the face is level and its height does not depend on that.
    EXPECT_NEAR(measurement->getPoint(0).position[0], 14.0, 0.2);
    EXPECT_NEAR(measurement->getPoint(0).position[1], 10.0, 0.2);
    EXPECT_NEAR(measurement->getPoint(1).position[2], 20.0, 0.05) << "on the space's top face";
    undoStack().undo();
    EXPECT_FALSE(inDocument(measurement));

    struct Line
    {
        int level;
        std::string message;
    };
    const std::vector<Line> expected = {
        {Logger::InfoLevel, "MeasurementCreationTool: set point 0"},
        {Logger::InfoLevel, "Measurement3dCreationTool: promote intermediate measurement."},
        {Logger::InfoLevel, "MeasurementCreationTool: set point 1"},
        {Logger::DebugLevel, "MeasurementCreationTool: work finished."},
        {Logger::DebugLevel, "Measurement3dCreationTool: remove temporary created measurement."},
        {Logger::InfoLevel, "Measurement3dCreationTool: make new measurement."},
    };
    std::vector<Line> logged;
    // The text matches the lines of both "MeasurementCreationTool: " and
    // "Measurement3dCreationTool: ", so the order in which the two take turns is checked too.
    for (const TestSupport::CapturedLogLine& line : log.find("CreationTool: "))
        logged.push_back({line.level, line.message});
    // Fatal, because the loop below indexes the logged lines by the expected count.
    ASSERT_EQ(logged.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(logged[i].message, expected[i].message);
        EXPECT_EQ(logged[i].level, expected[i].level) << expected[i].message;
    }
}

// An unfinished measurement must vanish with its tool, from the object index as well, where the
// first click had put it.
TEST_F(Tools3dFixture, OneClickThenEscLeavesNoMeasurement)
{
    // Set up before the tool, whose constructor writes the start line.
    TestSupport::LogCapture4cplus log;
    auto tool = std::make_unique<Creation3d>(*view3d);
    const std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement = tool->getMeasurement();
    EXPECT_TRUE(log.contains("Measurement3dCreationTool: start."));
    hoverAndClick(*tool, onBone);
    // The tool reports Esc as not handled: ending it is left to its owner, whose part the reset
    // plays here.
    EXPECT_FALSE(tool->onKeyPressed(Qt::Key_Escape, Qt::NoModifier));
    tool.reset();
    EXPECT_FALSE(inObjectIndex(measurement));
    EXPECT_FALSE(inDocument(measurement));
    EXPECT_EQ(undoStack().count(), 0);
    const auto dropped = log.find("Measurement3dCreationTool: ignore not complete measurement.");
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].level, Logger::InfoLevel);
    EXPECT_EQ(features(), QStringList{QStringLiteral("Add measurement on 3D View")}) << "logged at the first click";
}

// Drags one end across nothing, a space and the bone, then undoes and redoes it, and finally tries
// two drags that must record nothing.
TEST_F(Tools3dFixture, AnEndPointDragsOntoSurfacesAsOneStep)
{
    const std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement = built.spaceMeasurement;
    auto tool = std::make_unique<Editing3d>(measurement, *view3d);
    const QPoint on = onView(Point(4, 4, 12));
    // Makes sure the handle really is under the pixel before it is pressed.
    ASSERT_EQ(view3d->getToolOverlayScene()->pick(QPointF(on)), tool->getHandle(0));
    ASSERT_TRUE(tool->onMouseMoved(on, Qt::NoButton, Qt::NoModifier));
    EXPECT_TRUE(tool->getHandle(0)->isHighlighted());
    ASSERT_TRUE(tool->onMousePressed(on, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // Read after the press and added to the positions that follow, so that the dragged end and not
    // the mouse lands on the wanted pixel.
    const QPoint grab = tool->getGrabOffset();

    // Over nothing the point stays; over the bone it lands on the bone.
    EXPECT_TRUE(tool->onMouseMoved(onNothing + grab, Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(sameCursor(tool->getCursor(), forbiddenCursor()));
    // Compared exactly, since a move over nothing must not touch the point at all.
    EXPECT_EQ(measurement->getPoint(0).position, Point(4, 4, 12));
    EXPECT_TRUE(tool->onMouseMoved(onSpace + grab, Qt::LeftButton, Qt::NoModifier));
    EXPECT_EQ(measurement->getPoint(0).object.lock(), built.upper.restorativeSpace);
    EXPECT_TRUE(tool->onMouseMoved(onBone + grab, Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(sameCursor(tool->getCursor(), measurementCursor()));
    EXPECT_EQ(measurement->getPoint(0).object.lock(), built.bone);
    EXPECT_NEAR(measurement->getPoint(0).position[2], 10.0, 0.05);
    // The measurement has already changed twice while the button was down, but the undo stack is
    // still empty; the release turns the whole drag into one step.
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_TRUE(tool->onMouseReleased(onBone + grab, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("move measurement point of \"Space measurement\""));
    EXPECT_EQ(measurement->getPoint(1).position, Point(20, 20, 12)) << "the other end stays";
    const QImage dragged = grabPane("Dragged");
    EXPECT_TRUE(yellowNear(dragged, onBone)) << "the hovered handle on the bone";
    // The same test at the old place shows that the handle moved and was not merely drawn a second
    // time.
    EXPECT_FALSE(yellowNear(dragged, on));

    undoStack().undo();
    EXPECT_EQ(measurement->getPoint(0).position, Point(4, 4, 12));
    // The surface is restored along with the position: the end began on no surface, so its weak
    // pointer locks to null again.
    EXPECT_FALSE(measurement->getPoint(0).object.lock()) << "on no surface again";
    EXPECT_EQ(view3d->getToolOverlayScene()->pick(QPointF(on)), tool->getHandle(0)) << "the handle went back";

    // A drag that comes back to where it started, on the same surface, records nothing.
    undoStack().redo();
    // Projected from the stored position, which may differ slightly from the pixel the drag aimed
    // at.
    const QPoint onPoint = onView(measurement->getPoint(0).position);
    ASSERT_TRUE(tool->onMouseMoved(onPoint, Qt::NoButton, Qt::NoModifier));
    ASSERT_TRUE(tool->onMousePressed(onPoint, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // After the redo the stack holds one command, so recording this press and release would make
    // it two.
    EXPECT_TRUE(tool->onMouseReleased(onPoint, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    EXPECT_EQ(undoStack().count(), 1);

    // A drag that its owner ends only once a save has locked the document is refused and goes back where it started.
    const Model::Dom::PointOnObject start = measurement->getPoint(0);
    ASSERT_TRUE(tool->onMousePressed(onPoint, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // The offset is read anew because it belongs to the current press; the one stored above is
    // from the first drag.
    ASSERT_TRUE(tool->onMouseMoved(onSpace + tool->getGrabOffset(), Qt::LeftButton, Qt::NoModifier));
    ASSERT_EQ(measurement->getPoint(0).object.lock(), built.upper.restorativeSpace);
    // The document enters the saving state in the middle of the drag, and destroying the tool is
    // what ends the drag. The copy taken before the press is then compared with the whole point,
    // not just its position.
    document().setSaving();
    tool.reset();
    EXPECT_TRUE(measurement->getPoint(0) == start) << "put back";
    EXPECT_EQ(undoStack().count(), 1);
    // Ends the saving state before TearDown closes the document.
    document().setSaved(true);
}

// Asks the factories for tools by class name and by object, and checks that a view gets none for a
// measurement of the other kind.
TEST_F(Tools3dFixture, TheModuleOffersTheThreeDimensionalToolsForTheThreeDimensionalMeasurement)
{
    ViewPanes::CreationToolFactory creationTools;
    ViewPanes::ObjectToolFactory objectTools;
    // The factories are published before the module starts, since it registers its functions with
    // them during its start.
    publish(&creationTools);
    publish(&objectTools);
    {
        // The inner scope makes the module stop and be destroyed while both factories are still
        // alive and published.
        MeasureToolsModule module;
        TestSupport::LogCapture4cplus log;
        bool started = false;
        module.onStart([&started](bool success) { started = success; });
        ASSERT_TRUE(started);
        const auto creation =
            creationTools.createTool(Model::Dom::DistanceMeasurement3D::staticMetaObject.className(), *view3d);
        EXPECT_TRUE(qobject_cast<Creation3d*>(creation.get()));
        const auto editing =
            objectTools.createTool(built.spaceMeasurement, *view3d, ViewPanes::ObjectToolFactory::Hover);
        EXPECT_TRUE(qobject_cast<Editing3d*>(editing.get()));
        // Every view's tools controller asks for the hovered measurement's tool: each kind of view makes none for
        // the other kind's measurement.
        EXPECT_FALSE(objectTools.createTool(built.axialMeasurement, *view3d, ViewPanes::ObjectToolFactory::Hover));
        const std::unique_ptr<ViewPanes::View2d::AxialViewController> axial =
            ViewPanes::View2d::AxialViewController::create();
        ASSERT_TRUE(axial);
        EXPECT_FALSE(objectTools.createTool(built.spaceMeasurement, *axial, ViewPanes::ObjectToolFactory::Hover));
        // Kept in a vector, so the order of the registrations is compared as well as their
        // content.
        std::vector<std::string> registered;
        for (const auto& line : log.find("registered factory function for class name "))
            registered.push_back(line.message);
        EXPECT_EQ(registered, (std::vector<std::string>{
                                  "ObjectToolFactory: registered factory function for class name "
                                  "Model::Dom::DistanceMeasurement3D",
                                  "ObjectToolFactory: registered factory function for class name "
                                  "Model::Dom::DistanceMeasurement2D",
                              }))
            << "3D first";
        module.onStop();
    }
    // The factories are local variables added with false, so they have to leave the pool before
    // this function ends.
    Core::ObjectsPool::getInstance().erase(&objectTools);
    Core::ObjectsPool::getInstance().erase(&creationTools);
}

} // namespace
} // namespace MeasureToolsTest
