/*
 * Tests single handles without the editing tool: they are built on a manipulator for one screw,
 * given a view, and then dragged or clicked directly. A handle takes its place and axes from the
 * view passed to updateTransform, so that call precedes the geometry checks, drags and clicks. The
 * three views are simple scaled axes, which lets the expected model positions be worked out by
 * hand from pixel positions. The tests that move the screw share it among their cases, so those
 * with a table put its transform back after each case.
 */
#include "Fixture.h"

#include "ImplantHandles/ClinicalManipulator.h"
#include "ImplantHandles/RotationAroundHandle.h"
#include "ImplantHandles/RotationHandle.h"
#include "ImplantHandles/TranslationHandle.h"
#include "ViewPanes/Overlay/SimpleTransformProvider.h"
#include "vek/math3d/GetNormalized.h"

#include <QColor>
#include <QVariant>

namespace ImplantHandlesTest {
namespace {

using ImplantHandles::ClinicalManipulator;
using ImplantHandles::Handle;
using ImplantHandles::HandlePosition;
using ImplantHandles::RotationAroundHandle;
using ImplantHandles::RotationHandle;
using ImplantHandles::TranslationHandle;
using M = ClinicalManipulator;
using ViewPanes::Overlay::SimpleTransformProvider;
using ViewPanes::Overlay::TransformProvider;

// 10 pixels per millimetre, orthographic. The panoramic-like view looks at the lower jaw from the buccal side:
// model x to the right, model z up the screen, model y (lingual) into the screen. The axial-like view looks down
// the up direction: model x to the right, model y down the screen.
TransformProvider frontView()
{
    // The four arguments are the view position of the model origin and the view images of model x,
    // y and z. The platform (10, -2, 5) lands at (100 + 100, 200 - 50) = (200, 150) with depth
    // -20.
    return SimpleTransformProvider::create(
        Matrix(Point(100, 200, 0), Vector(10, 0, 0), Vector(0, 0, 10), Vector(0, -10, 0)));
}
TransformProvider topView()
{
    // Here the platform (10, -2, 5) lands at (200, 180): x gives 100 + 100, y gives 200 - 20, and
    // z goes into the depth.
    return SimpleTransformProvider::create(
        Matrix(Point(100, 200, 0), Vector(10, 0, 0), Vector(0, 10, 0), Vector(0, 0, 10)));
}
// Looking along the curve: model x into the screen.
TransformProvider sideView()
{
    // Model y runs to the right in this view, so the platform (10, -2, 5) lands at (80, 150) and
    // its x becomes the depth 100.
    return SimpleTransformProvider::create(
        Matrix(Point(100, 200, 0), Vector(0, 0, 10), Vector(10, 0, 0), Vector(0, -10, 0)));
}

class HandlesTest : public ModelFixture
{
protected:
    // The curve comes before the manipulator, whose clinical axes are taken on it: buccal is (0,
    // -1, 0) and occlusal (0, 0, 1) here. A null manipulator is a fatal failure, which keeps the
    // test body from running.
    void SetUp() override
    {
        ModelFixture::SetUp();
        addStraightCurve();
        screw = addImplant(placement(Point(10, -2, 5)));
        manipulator = ClinicalManipulator::create(screw);
        ASSERT_TRUE(manipulator);
    }

    // The screw's axis (platform towards apex).
    Vector screwAxis() const { return vek::GetNormalized(screw->getApicalPoint() - screw->getPlatformPoint()); }

    std::shared_ptr<Model::Dom::Screw> screw;
    std::shared_ptr<ClinicalManipulator> manipulator;
};

// Gives the fill of whichever icon is active, so it is the normal fill only until the handle is
// highlighted or selected.
QColor normalFill(const Handle& handle)
{
    return handle.getActiveIcon().getPaths().front()->getBrush().color();
}

TEST_F(HandlesTest, PropertiesAndIconsFollowClassAndAxis)
{
    // Holds a factory instead of a handle, so that each case starts with a fresh one in its normal
    // state. For a rotation the axis name and colour follow the secondary axis, for a translation
    // the primary one: an occlusal arrow is red, while a rotation handle with occlusal as its
    // secondary axis is blue.
    struct Case
    {
        std::function<std::unique_ptr<Handle>(std::shared_ptr<ClinicalManipulator>)> make;
        const char* toolType;
        const char* axisType;
        const char* colorName;
        QColor fill;
    };
    const QColor red(0xe0, 0x20, 0x20), green(0x20, 0xb0, 0x30), blue(0x20, 0x60, 0xe0), amber(0xe0, 0xa0, 0x00);
    const auto rotation = [](M::AxisType primary, M::AxisType secondary) {
        return [primary, secondary](std::shared_ptr<ClinicalManipulator> m) -> std::unique_ptr<Handle> {
            return std::make_unique<RotationHandle>(m, HandlePosition(primary, secondary, 0, 0, M::Platform),
                                                    M::Platform);
        };
    };
    const auto translation = [](M::AxisType primary, M::AxisType secondary) {
        return [primary, secondary](std::shared_ptr<ClinicalManipulator> m) -> std::unique_ptr<Handle> {
            return std::make_unique<TranslationHandle>(m, HandlePosition(primary, secondary, 7, 0, M::Platform));
        };
    };
    const Case cases[] = {
        {rotation(M::AxisOcclusal, M::AxisMesioDistalPositive), "Rotation", "mesio_distal_positive", "Red", red},
        {rotation(M::AxisOcclusal, M::AxisMesioDistalNegative), "Rotation", "mesio_distal_negative", "Red", red},
        {rotation(M::AxisOcclusal, M::AxisBuccal), "Rotation", "buccal", "Blue", blue},
        {rotation(M::AxisBuccal, M::AxisLingual), "Rotation", "lingual", "Blue", blue},
        {rotation(M::AxisBuccal, M::AxisOcclusal), "Rotation", "occlusal", "Blue", blue},
        {rotation(M::AxisBuccal, M::AxisApical), "Rotation", "apical", "Blue", blue},
        {[](std::shared_ptr<ClinicalManipulator> m) -> std::unique_ptr<Handle> {
             return std::make_unique<RotationAroundHandle>(
                 m, HandlePosition(M::AxisImplantYPositive, M::AxisImplantXPositive, 0, 0, M::Platform), M::Middle);
         },
         "", "", "", amber},
        {translation(M::AxisMesioDistalPositive, M::AxisOcclusal), "Translation", "mesio_distal_positive", "Blue",
         blue},
        {translation(M::AxisMesioDistalNegative, M::AxisBuccal), "Translation", "mesio_distal_negative", "Blue", blue},
        {translation(M::AxisBuccal, M::AxisOcclusal), "Translation", "buccal", "Red", red},
        {translation(M::AxisLingual, M::AxisOcclusal), "Translation", "lingual", "Red", red},
        {translation(M::AxisOcclusal, M::AxisBuccal), "Translation", "occlusal", "Red", red},
        {translation(M::AxisApical, M::AxisBuccal), "Translation", "apical", "Red", red},
        {translation(M::AxisImplantPlatformImplantZNegative, M::AxisView), "Translation",
         "implant_platform__implant_z_negative", "Green", green},
        {translation(M::AxisImplantApicalImplantZPositive, M::AxisView), "Translation",
         "implant_apical__implant_z_positive", "Green", green},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<Handle> handle = c.make(manipulator);
        EXPECT_EQ(handle->property("tool_type").toString(), QLatin1String(c.toolType)) << c.axisType;
        EXPECT_EQ(handle->property("axis_type").toString(), QLatin1String(c.axisType)) << c.axisType;
        EXPECT_EQ(handle->property("color_name").toString(), QLatin1String(c.colorName)) << c.axisType;
        EXPECT_EQ(normalFill(*handle), c.fill) << c.axisType;
        // The three states are drawn apart: a lighter fill when highlighted, white when selected.
        handle->setHighlighted(true);
        const QColor highlighted = handle->getActiveIcon().getPaths().front()->getBrush().color();
        // Lightness is the mean of the largest and smallest channel: the blue (0x20, 0x60, 0xe0)
        // has 128, so its highlighted fill must exceed 168.
        EXPECT_GT(highlighted.lightness(), c.fill.lightness() + 40) << c.axisType;
        // The qualified call runs the base version and changes the drawn state only; the handle's
        // own setSelected would begin a press, which ends in a default step. The highlight is
        // still on, so this also shows that white wins over it.
        handle->ViewPanes::Overlay::ToolOverlayItem::setSelected(true);
        EXPECT_EQ(handle->getActiveIcon().getPaths().front()->getBrush().color(), QColor(Qt::white)) << c.axisType;
    }
}

TEST_F(HandlesTest, UnsupportedAxesAreFatal)
{
    // The statement runs in a child process, so the loop goes on after each death. An axis can be
    // valid for one kind of handle and fatal for another: the apical implant z axis is refused
    // here but accepted as the primary axis of a translation.
    for (const M::AxisType axis : {M::AxisView, M::AxisImplantBuccal, M::AxisImplantApicalImplantZPositive}) {
        EXPECT_DEATH(RotationHandle(manipulator, HandlePosition(M::AxisOcclusal, axis, 0, 0, M::Platform), M::Platform),
                     "RotationHandle: specified axis type for rotation handle is not supported!")
            << axis;
    }
    // The view axis is refused as the primary axis, although the same class takes it as the
    // secondary one.
    for (const M::AxisType axis : {M::AxisView, M::AxisImplantMesioDistalPositive, M::AxisImplantXPositive}) {
        EXPECT_DEATH(TranslationHandle(manipulator, HandlePosition(axis, M::AxisOcclusal, 0, 0, M::Platform)),
                     "TranslationHandle: specified axis type for translation handle is not supported!")
            << axis;
    }
}

TEST_F(HandlesTest, UpdateTransformPlacesTheIconAlongItsAxes)
{
    // Primary buccal (0, -1, 0) and secondary occlusal (0, 0, 1) on this curve, offset from the middle.
    TranslationHandle handle(manipulator, HandlePosition(M::AxisBuccal, M::AxisOcclusal, 7, 2, M::Middle));
    // Until a view has been passed in there is no placement to read, so this precedes the checks.
    handle.updateTransform(frontView());
    EXPECT_EQ(handle.getViewTransformProvider(), frontView());
    const Matrix transform = handle.getTransform();
    // The screw's middle is (10, -2, 0), halfway between the platform at z = 5 and the apex at z =
    // -5. Adding 7 x (0, -1, 0) and 2 x (0, 0, 1) gives (10, -9, 2).
    EXPECT_TRUE(near(transform * Point(0, 0, 0), Point(10, -9, 2)));
    // The icon's x axis goes along the secondary axis, its y axis along the primary one and its z
    // axis along secondary x primary. The scale of 0.15 mm a unit is 1.5 pixels in this view.
    EXPECT_TRUE(near(transform * Vector(1, 0, 0), Vector(0, 0, 0.15)));
    EXPECT_TRUE(near(transform * Vector(0, 1, 0), Vector(0, -0.15, 0)));
    EXPECT_TRUE(near(transform * Vector(0, 0, 1), 0.15 * vek::Cross(Vector(0, 0, 1), Vector(0, -1, 0))));
    EXPECT_TRUE(near(handle.getPrimaryAxis(), Vector(0, -1, 0)));
    EXPECT_TRUE(near(handle.getSecondaryAxis(), Vector(0, 0, 1)));
    EXPECT_TRUE(near(handle.getNormal(), Vector(1, 0, 0)));

    // A "view" secondary axis lies in the screen plane across the primary one: here along the screen's x axis.
    TranslationHandle axial(manipulator,
                            HandlePosition(M::AxisImplantPlatformImplantZNegative, M::AxisView, 1, 0, M::Platform));
    axial.updateTransform(frontView());
    EXPECT_TRUE(near(axial.getPrimaryAxis(), Vector(0, 0, 1)));
    EXPECT_TRUE(near(axial.getSecondaryAxis(), Vector(1, 0, 0)));
    // The platform (10, -2, 5) moved by the primary offset of 1 along (0, 0, 1).
    EXPECT_TRUE(near(axial.getTransform() * Point(0, 0, 0), Point(10, -2, 6)));
    // Model y is the depth of the front view, so (0, 3, 3) counts as (0, 0, 3), straight up the
    // screen. The result across it has length one whatever the length of the input.
    EXPECT_TRUE(near(axial.getOrthogonalAxisOnView(Vector(0, 3, 3)), Vector(1, 0, 0)))
        << "the depth part of the vector does not count";
}

TEST_F(HandlesTest, RotationDragsTurnTheScrewWithTheMouse)
{
    // Normal = mesio-distal x occlusal = buccal (0, -1, 0): the plane faces the front view. The platform is at
    // view (200, 150); the apex 10 mm below it.
    struct Case
    {
        const char* what;
        TransformProvider view;
        QPoint from, to;
        double expectedDegrees; // about the buccal axis (0, -1, 0); NaN: no change at all
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    // From 5 mm beside the centre, 10 pixels or 1 mm upwards is an angle of atan(1/5), about 11.3
    // degrees.
    const double small = std::atan2(1.0, 5.0) * 180 / kPi;
    // The sign depends on the side of the centre: upwards on the right turns x towards z, which is
    // positive about (0, -1, 0), and upwards on the left turns the other way. A point on the
    // centre has no angle, and a plane seen edge-on has no single point under the mouse, so these
    // cases leave the screw alone.
    const Case cases[] = {
        {"right of the centre to above it", frontView(), QPoint(250, 150), QPoint(200, 100), 90},
        {"the mirrored drag", frontView(), QPoint(200, 100), QPoint(250, 150), -90},
        {"a little upwards on the right", frontView(), QPoint(250, 150), QPoint(250, 140), small},
        {"a little downwards on the right", frontView(), QPoint(250, 150), QPoint(250, 160), -small},
        {"a little upwards on the left", frontView(), QPoint(150, 150), QPoint(150, 140), -small},
        {"equal positions", frontView(), QPoint(250, 150), QPoint(250, 150), none},
        {"from the centre", frontView(), QPoint(200, 150), QPoint(250, 150), none},
        {"to the centre", frontView(), QPoint(250, 150), QPoint(200, 150), none},
        {"the plane seen edge-on", sideView(), QPoint(250, 150), QPoint(200, 100), none},
    };
    for (const Case& c : cases) {
        RotationHandle handle(
            manipulator, HandlePosition(M::AxisOcclusal, M::AxisMesioDistalPositive, 0, 0, M::Platform), M::Platform);
        handle.updateTransform(c.view);
        ASSERT_TRUE(near(handle.getNormal(), Vector(0, -1, 0))) << c.what;
        const Matrix before = screw->getTransform();
        manipulator->startTransforming();
        handle.drag(c.from, c.to);
        if (std::isnan(c.expectedDegrees)) {
            // Compared without a tolerance: a refused drag must not even leave rounding behind.
            EXPECT_EQ(screw->getTransform(), before) << c.what;
        } else {
            const Point platform = screw->getPlatformPoint();
            // Read from right to left: the platform is moved to the origin, the turn is made
            // there, and the platform is moved back, so it stays where it was.
            const Matrix turn = Matrix::Translate(platform - Point(0, 0, 0)) *
                                Matrix::Rotate(Vector(0, -1, 0), c.expectedDegrees * kPi / 180) *
                                Matrix::Translate(Point(0, 0, 0) - platform);
            EXPECT_TRUE(near(screw->getTransform(), turn * before, 1e-9)) << c.what;
        }
        // The screw is put back before the transformation is stopped, so that it ends where it
        // began; the undo stack is expected to be empty after the loop.
        screw->setTransform(before, 10.0);
        manipulator->stopTransforming();
    }
    EXPECT_EQ(undoStack().count(), 0);
}

TEST_F(HandlesTest, TranslationDragsMoveAlongTheHandleAxisOnly)
{
    struct Case
    {
        const char* what;
        M::AxisType axis;
        TransformProvider view;
        QPoint from, to;
        Point platform;
    };
    // At 10 pixels a millimetre, the drag from (120, 150) to (140, 130) is 2 mm to the right and 2
    // mm up. A handle along the curve takes the first part, x = 10 + 2 = 12, and the occlusal one
    // the second, z = 5 + 2 = 7. In the top view, 15 pixels up the screen are 1.5 mm buccally, y =
    // -2 - 1.5 = -3.5.
    const Case cases[] = {
        {"along the curve", M::AxisMesioDistalPositive, frontView(), QPoint(120, 150), QPoint(140, 130),
         Point(12, -2, 5)},
        {"with the mouse whichever way the handle points", M::AxisMesioDistalNegative, frontView(), QPoint(120, 150),
         QPoint(140, 130), Point(12, -2, 5)},
        {"occlusally", M::AxisOcclusal, frontView(), QPoint(120, 150), QPoint(140, 130), Point(10, -2, 7)},
        {"across the axis", M::AxisMesioDistalPositive, frontView(), QPoint(120, 150), QPoint(120, 100),
         Point(10, -2, 5)},
        {"buccally in the top view", M::AxisBuccal, topView(), QPoint(120, 150), QPoint(120, 135), Point(10, -3.5, 5)},
        {"equal positions", M::AxisBuccal, topView(), QPoint(120, 150), QPoint(120, 150), Point(10, -2, 5)},
    };
    for (const Case& c : cases) {
        TranslationHandle handle(manipulator, HandlePosition(c.axis, M::AxisView, 7, 0, M::Platform));
        handle.updateTransform(c.view);
        const Matrix before = screw->getTransform();
        handle.drag(c.from, c.to);
        EXPECT_TRUE(near(screw->getPlatformPoint(), c.platform, 1e-9)) << c.what;
        screw->setTransform(before, 10.0);
    }
}

TEST_F(HandlesTest, AClickIsOneDefaultStepAsOneAction)
{
    RotationHandle rotation(manipulator, HandlePosition(M::AxisOcclusal, M::AxisMesioDistalPositive, 0, 0, M::Platform),
                            M::Platform);
    TranslationHandle translation(manipulator,
                                  HandlePosition(M::AxisMesioDistalPositive, M::AxisOcclusal, 7, 0, M::Platform));
    rotation.updateTransform(frontView());
    translation.updateTransform(frontView());
    const Matrix start = screw->getTransform();

    // Called by name through the meta-object system, which works only while click stays a slot or
    // an invokable method.
    QMetaObject::invokeMethod(&rotation, "click");
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("rotate \"I1\""));
    // One degree about the buccal axis through the platform: the apex swings mesially.
    const Vector axis = screwAxis();
    EXPECT_NEAR(std::acos(vek::Dot(axis, Vector(0, 0, -1))) * 180 / kPi, 1.0, 1e-9);
    EXPECT_GT(axis[0], 0.0);

    translation.click();
    ASSERT_EQ(undoStack().count(), 2);
    EXPECT_EQ(undoStack().text(1), QStringLiteral("translate \"I1\""));
    // The turn before kept the platform in place, so the translation starts at x = 10 and its
    // default step of 0.2 mm ends at 10.2.
    EXPECT_TRUE(near(screw->getPlatformPoint(), Point(10.2, -2, 5), 1e-9));

    // Pressed and released without a move: the same step.
    translation.setSelected(true);
    EXPECT_TRUE(translation.isSelected());
    // The step is made when the selection is taken away, not when it is set: x goes from 10.2 to
    // 10.4.
    translation.setSelected(false);
    ASSERT_EQ(undoStack().count(), 3);
    EXPECT_TRUE(near(screw->getPlatformPoint(), Point(10.4, -2, 5), 1e-9));
    translation.setSelected(false);
    EXPECT_EQ(undoStack().count(), 3) << "no change of state, nothing happens";

    // Pressed, dragged and released: only the drag.
    translation.setSelected(true);
    translation.drag(QPoint(100, 100), QPoint(110, 100));
    // 10 pixels to the right are 1 mm, from 10.4 to 11.4. With a default step added at the release
    // it would be 11.6.
    translation.setSelected(false);
    ASSERT_EQ(undoStack().count(), 4);
    EXPECT_TRUE(near(screw->getPlatformPoint(), Point(11.4, -2, 5), 1e-9));

    // The four commands are the turn, two default steps and one drag.
    for (int step = 0; step < 4; ++step)
        undoStack().undo();
    EXPECT_EQ(screw->getTransform(), start);
}

TEST_F(HandlesTest, OppositeHandlesOfAPairClickOppositeWays)
{
    RotationHandle occlusal(manipulator, HandlePosition(M::AxisOcclusal, M::AxisBuccal, 0, 0, M::Platform),
                            M::Platform);
    RotationHandle apical(manipulator, HandlePosition(M::AxisApical, M::AxisBuccal, 0, 0, M::Platform), M::Platform);
    occlusal.updateTransform(frontView());
    apical.updateTransform(frontView());
    // One click one way and two the other leave the axis one degree on either side of upright. Its
    // y parts are then about -0.017 and +0.017: opposite signs, so a negative product, and equal
    // sizes.
    occlusal.click();
    const Vector first = screwAxis();
    apical.click();
    apical.click();
    const Vector second = screwAxis();
    // Turned about the mesio-distal axis: the apex swings buccally, then lingually past the start.
    EXPECT_NEAR(first[0], 0.0, 1e-12);
    EXPECT_NEAR(second[0], 0.0, 1e-12);
    EXPECT_LT(first[1] * second[1], 0.0);
    EXPECT_NEAR(std::abs(first[1]), std::abs(second[1]), 1e-12);
}

} // namespace
} // namespace ImplantHandlesTest
