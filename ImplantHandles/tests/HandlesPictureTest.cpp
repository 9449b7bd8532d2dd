/*
 * Checks the handles by their pixels: the scene is drawn over a slice of the sample scan and
 * colours are read back at points known to lie well inside the icons. The first test takes one
 * tool through a whole gesture and pictures it at rest, hovered, pressed and dragged before the
 * release; the second looks at the implant in a cross-section. Order matters, because a picture
 * shows the state in which the preceding mouse calls left the tool. The pictures are also saved as
 * PNG files in the test output folder.
 */
#include "SampleFixture.h"

#include "testsupport/ModalDialogDriver.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <limits>

namespace ImplantHandlesTest {
namespace {

using ImplantHandles::Handle;
using Tool = ImplantHandles::SelectedImplantEditingTool;

// The handles as a person sees them: an implant of the small generated sample, selected in an axial view, its
// handles drawn over the scan's slice 3 mm below the platform.
class HandlesPictureTest : public SampleFixture
{
protected:
    // Draws on a copy, so that one background serves several pictures and no handle of an earlier
    // one shows through. A failed save is reported without ending the test, and the image is still
    // returned.
    QImage picture(const QImage& background, const char* name)
    {
        QImage image = background.copy();
        {
            // The inner scope ends the painter before the image is saved and returned.
            QPainter painter(&image);
            scene().draw(painter);
        }
        const QString folder = QStringLiteral(VEK_TEST_OUTPUT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + QStringLiteral("/ImplantHandles-") + QLatin1String(name) + ".png"));
        return image;
    }
};

// Holds for the slice, whose three channels get the same value, and fails for the blue, red and
// amber fills. Black and white count as grey too.
bool isGrey(QRgb pixel)
{
    return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
}

TEST_F(HandlesPictureTest, AnAxialSliceShowsTheHandlesInTheirColoursAndStates)
{
    const QImage background = slice();
    int bright = 0, dark = 0;
    // Every fourth pixel of a 400 by 400 slice gives 100 x 100 = 10,000 samples, so the limits of
    // 100 below ask for just over one percent. Greys from 60 to 160 count for neither side.
    for (int y = 0; y < background.height(); y += 4) {
        for (int x = 0; x < background.width(); x += 4) {
            const int grey = qRed(background.pixel(x, y));
            bright += grey > 160 ? 1 : 0;
            dark += grey < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 100) << "bone and the implant in the slice";
    EXPECT_GT(dark, 100) << "air and soft tissue in the slice";

    const auto tool = Tool::create(implant, controller);
    ASSERT_TRUE(tool);
    // The handles enter the scene only once the mouse is over the view, so this must come before
    // the groups are read.
    moveMouseIntoTheView();
    const std::set<int> shown = shownGroups(*tool);
    EXPECT_TRUE(shown.count(Tool::ImplantAxisRotation)) << "looking down a near-upright implant";
    EXPECT_TRUE(shown.count(Tool::MesioDistalTranslationAxial));
    EXPECT_TRUE(shown.count(Tool::BuccoLingualTranslationAxial));

    Handle& mesial = *tool->getGroups()[Tool::MesioDistalTranslationAxial]->handles.front();
    Handle& buccal = *tool->getGroups()[Tool::BuccoLingualTranslationAxial]->handles.front();
    Handle& around = *tool->getGroups()[Tool::ImplantAxisRotation]->handles.front();
    // Just inside each icon's outline.
    const auto inside = [this](Handle& handle) {
        const QPainterPath path = handle.getActiveIcon().getPaths().front()->getTransformedPath();
        const QRectF box = path.boundingRect();
        for (int y = static_cast<int>(box.top()); y <= static_cast<int>(box.bottom()); ++y) {
            for (int x = static_cast<int>(box.left()); x <= static_cast<int>(box.right()); ++x) {
                // A 5 by 5 square around the pixel has to fit inside the path, which keeps the
                // outline and its blended edge away from the pixel compared. For (200, 150) it
                // spans 197.5 to 202.5 by 147.5 to 152.5. The pick also rules out a spot covered
                // by another handle.
                const QRectF square(x - 2.5, y - 2.5, 5, 5);
                if (path.contains(square) && scene().pick(QPointF(x, y)) == &handle)
                    return QPoint(x, y);
            }
        }
        ADD_FAILURE() << "no pixel well inside the icon";
        return QPoint(0, 0);
    };
    // Looked up once and used for three pictures: hovering and pressing change the colours but not
    // the places of the icons.
    const QPoint mesialPixel = inside(mesial);
    const QPoint buccalPixel = inside(buccal);
    const QPoint aroundPixel = inside(around);

    const QImage normal = picture(background, "AxialSliceHandles");
    EXPECT_EQ(normal.pixel(mesialPixel), qRgb(0x20, 0x60, 0xe0)) << "mesio-distal arrows are blue";
    EXPECT_EQ(normal.pixel(buccalPixel), qRgb(0xe0, 0x20, 0x20)) << "bucco-lingual arrows are red";
    EXPECT_EQ(normal.pixel(aroundPixel), qRgb(0xe0, 0xa0, 0x00)) << "the rotation about the axis";
    EXPECT_TRUE(isGrey(normal.pixel(5, 5))) << "the slice around the handles";

    EXPECT_TRUE(tool->onMouseMoved(mesialPixel, Qt::NoButton, Qt::NoModifier));
    const QImage highlighted = picture(background, "AxialSliceHandleHighlighted");
    EXPECT_EQ(highlighted.pixel(mesialPixel), qRgb(0x9a, 0xc0, 0xff)) << "lighter under the mouse";
    EXPECT_EQ(highlighted.pixel(buccalPixel), qRgb(0xe0, 0x20, 0x20));

    EXPECT_TRUE(tool->onMousePressed(mesialPixel, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    const QImage selected = picture(background, "AxialSliceHandleSelected");
    EXPECT_EQ(selected.pixel(mesialPixel), qRgb(0xff, 0xff, 0xff)) << "white while dragged";

    // Dragged along the arrow: only the mesio-distal arrows stay, moved with the implant.
    const Point platform = implant->getPlatformPoint();
    const Vector along = mesial.getPrimaryAxis();
    // The matrix takes model millimetres to view pixels. Applied to a vector it leaves the
    // translation out, so the product below is a pure screen offset.
    const Matrix toView = scene().getViewTransformProvider().getTransform(Point(0, 0, 0));
    const Vector onScreen = toView * (3.0 * along);
    // 3 mm at 10 pixels a millimetre is a way of 30 pixels. Rounding moves each coordinate by up
    // to half a pixel, 0.05 mm, which the tolerance of 0.15 below covers.
    const QPoint target =
        mesialPixel + QPoint(static_cast<int>(std::lround(onScreen[0])), static_cast<int>(std::lround(onScreen[1])));
    EXPECT_TRUE(tool->onMouseMoved(target, Qt::LeftButton, Qt::NoModifier));
    EXPECT_NEAR(vek::GetLength(implant->getPlatformPoint() - platform), 3.0, 0.15);
    EXPECT_EQ(shownGroups(*tool), (std::set<int>{Tool::MesioDistalTranslationAxial}));
    const QImage dragged = picture(background, "AxialSliceHandleDragged");
    EXPECT_TRUE(isGrey(dragged.pixel(buccalPixel))) << "the other arrows are gone";
    EXPECT_TRUE(isGrey(dragged.pixel(mesialPixel))) << "the dragged arrow moved on";
    // The pixel is searched for again because the icon has moved with the implant; it is still
    // white, since the button is still down.
    EXPECT_EQ(dragged.pixel(inside(mesial)), qRgb(0xff, 0xff, 0xff));
    // The sample's guide holds every implant: the release asks whether to give it up.
    TestSupport::ModalDialogDriver driver(
        TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Continue editing")));
    // The driver has to exist before this call: the question opens inside the release, and the
    // call returns after it is answered.
    EXPECT_TRUE(tool->onMouseReleased(target, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    EXPECT_EQ(driver.shownCount(), 1);
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("translate \"%1\"").arg(implant->getName()));
}

TEST_F(HandlesPictureTest, ACrossSectionShowsTheAxisArrowsAndTheRotationAboutTheCurve)
{
    const auto tool = Tool::create(implant, controller);
    ASSERT_TRUE(tool);
    // Looking along the curve at the implant, through its platform.
    const Vector along =
        tool->getGroups()[Tool::MesioDistalTranslationAxial]->handles.front()->getManipulator()->getAxis(
            ImplantHandles::ClinicalManipulator::AxisMesioDistalPositive);
    scene().setViewTransformProvider(viewAlong(along, implant->getPlatformPoint()));
    moveMouseIntoTheView();
    EXPECT_EQ(shownGroups(*tool),
              (std::set<int>{Tool::ImplantAxisTranslation, Tool::BuccoLingualTranslationCrossSection,
                             Tool::CrossSectionRotation}));
    // Depth 0 cuts through the platform itself, the plane on which this view is centred.
    const QImage image = picture(slice(400, 400, 0), "CrossSectionHandles");
    // Reads the picture already drawn, while the path and the pick come from the scene, so nothing
    // may move between the two. The fallback of 0 has no alpha and so equals none of the opaque
    // colours expected below.
    const auto colourOf = [&](Tool::HandlesGroupType group) {
        Handle& handle = *tool->getGroups()[group]->handles.front();
        const QPainterPath path = handle.getActiveIcon().getPaths().front()->getTransformedPath();
        const QRectF box = path.boundingRect();
        for (int y = static_cast<int>(box.top()); y <= static_cast<int>(box.bottom()); ++y) {
            for (int x = static_cast<int>(box.left()); x <= static_cast<int>(box.right()); ++x) {
                if (path.contains(QRectF(x - 2.5, y - 2.5, 5, 5)) && scene().pick(QPointF(x, y)) == &handle)
                    return image.pixel(x, y);
            }
        }
        ADD_FAILURE() << "no pixel well inside the icon of group " << group;
        return QRgb(0);
    };
    EXPECT_EQ(colourOf(Tool::ImplantAxisTranslation), qRgb(0x20, 0xb0, 0x30)) << "green along the implant";
    EXPECT_EQ(colourOf(Tool::BuccoLingualTranslationCrossSection), qRgb(0xe0, 0x20, 0x20));
    EXPECT_EQ(colourOf(Tool::CrossSectionRotation), qRgb(0x20, 0x60, 0xe0)) << "blue: about the mesio-distal axis";
}

} // namespace
} // namespace ImplantHandlesTest
