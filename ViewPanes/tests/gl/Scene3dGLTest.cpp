/*
 * Draws a 3D scene offscreen and checks presenters, highlighting, picking and clipping by pixels,
 * scene nodes, signals and log lines. The main fixture joins one controller with one presenter
 * manager by handing the manager's scene root to the controller's view. Factories must be
 * registered before reloadItems() makes the presenters; after that the manager follows additions,
 * removals, hovering and moves by itself. A derived fixture sets surfaces around a cutting frame.
 * The last two tests drive the clipping manager and the texture provider without a presenter
 * manager.
 */
#include "ViewPanes/View3d/ClippingManager.h"
#include "ViewPanes/View3d/ClippingTextureProvider.h"
#include "ViewPanes/View3d/PanoramicScene3dSurfacePresenter.h"
#include "ViewPanes/View3d/Scene3dPresenterManager.h"
#include "ViewPanes/View3d/Scene3dSurfacePresenter.h"

#include "Core/ObjectsPool.h"
#include "Core/Progress.h"
#include "Loading/Loading.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/BoneGraft.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/PlasterModel.h"
#include "Model/Dom/Prosthesis.h"
#include "Model/Dom/RealTooth.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Sinus.h"
#include "Model/Dom/SoftTissue.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/UntypedObject.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/Dom/VirtualTooth.h"
#include "Model/Dom/WaxUpTooth.h"
#include "VekComponents/Camera.h"
#include "VekComponents/RenderContext.h"
#include "VekComponents/ViewController.h"
#include "VekComponents/ViewManipulator.h"
#include "ViewPanes/tests/ViewsEnvironment.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"
#include "testsupport/views/DocumentBuilder.h"
#include "vek/bitmap/IBitmap.h"
#include "vek/gfx/HighlightGroupDescription.h"
#include "vek/gfx/MaterialDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TexturedMaterialDescription.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/math3d/Frame.h"
#include "vek/view3d/View3D.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using Model::Dom::Object;
using ViewPanes::View3d::Scene3dPresenterManager;
using ViewPanes::View3d::Scene3dSurfacePresenter;
using PointD = vek::Point<double, 3>;
using VectorD = vek::Vector<double, 3>;

void savePicture(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(VIEWPANES_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    image.save(folder + QStringLiteral("/ViewPanesGL-") + name + QStringLiteral(".png"));
}

// Every class the 3D view shows, each with a plain presenter.
void registerAll(Scene3dPresenterManager& manager)
{
    using namespace Model::Dom;
    // reloadItems() passes over a class without a factory, so a class that the 3D view gains has
    // to be added here too, or the sample test does not draw it.
    manager.registerSurfacePresenterFactory<Abutment>();
    manager.registerSurfacePresenterFactory<Bone>();
    manager.registerSurfacePresenterFactory<BoneGraft>();
    manager.registerSurfacePresenterFactory<FixationScrew>();
    manager.registerSurfacePresenterFactory<Implant>();
    manager.registerSurfacePresenterFactory<Nerve>();
    manager.registerSurfacePresenterFactory<PlasterModel>();
    manager.registerSurfacePresenterFactory<Prosthesis>();
    manager.registerSurfacePresenterFactory<RealTooth>();
    manager.registerSurfacePresenterFactory<RestorativeSpace>();
    manager.registerSurfacePresenterFactory<VantorelGuide>();
    manager.registerSurfacePresenterFactory<Sinus>();
    manager.registerSurfacePresenterFactory<SoftTissue>();
    manager.registerSurfacePresenterFactory<Tube>();
    manager.registerSurfacePresenterFactory<UntypedObject>();
    manager.registerSurfacePresenterFactory<VirtualTooth>();
    manager.registerSurfacePresenterFactory<WaxUpTooth>();
}

// An 8-bit bitmap of one grey value.
class GreyBitmap : public vek::IBitmap<vek::PixelFormat::UInt8>
{
public:
    GreyBitmap(unsigned long width, unsigned long height, unsigned char value) : m_size(width, height), m_value(value)
    {
    }
    vek::PixelFormat GetPixelFormat() const override { return vek::PixelFormat::UInt8; }
    vek::SizePixels GetSize() const override { return m_size; }

protected:
    // Writes full rows of rowStride bytes, padding included: a 10 x 10 bitmap with a stride of 12
    // gives 120 bytes.
    void WritePixels_(std::ostream& stream, unsigned long rowStride) const override
    {
        const std::vector<char> row(rowStride, static_cast<char>(m_value));
        for (unsigned long y = 0; y < m_size.GetHeight(); ++y)
            stream.write(row.data(), static_cast<std::streamsize>(rowStride));
    }
    using vek::IBitmapSource::WritePixels_;
    unsigned char GetPixel_(unsigned long, unsigned long) const override { return m_value; }

private:
    vek::SizePixels m_size;
    unsigned char m_value;
};

// Near white counts as background, from 251 up in the three channels, so a surface lit that
// brightly is taken for background too.
bool isBackground(const QColor& color)
{
    return color.red() > 250 && color.green() > 250 && color.blue() > 250;
}

// A 3D pane over the published document services: a controller of 200 x 200 pixels whose scene is the manager's,
// looking down the z axis at the box from -10 to 10.
class Scene3dGLTest : public ::testing::Test
{
protected:
    // The controller gets its size first, then the manager's scene, then the volume, which is
    // given as origin and extent: -10 plus 20 makes the upper bound of 10.
    Scene3dGLTest()
    {
        controller->resizeGL(QSize(200, 200));
        controller->getVekView()->SetSceneTree(manager->getSceneTreeRoot());
        controller->setVolumeBounds(vek::Rect<double, 3>(PointD(-10, -10, -10), VectorD(20, 20, 20)));
    }
    ~Scene3dGLTest() override
    {
        // The manager was made with a reference to the controller, so it goes first. The document
        // is then told that it is closing and closed, in that order, while the environment still
        // exists.
        manager.reset();
        controller.reset();
        environment.document.setClosing();
        environment.document.setClosed();
    }

    // A failed ASSERT in a helper leaves the helper and not the calling test, so the test goes on,
    // marked as failed.
    void add(const std::vector<std::shared_ptr<Object>>& objects)
    {
        ASSERT_TRUE(TestViews::DocumentBuilder::add(environment.document, objects));
    }

    // Returns a reference to the controller's own image, which the next render may change; a test
    // that compares two pictures has to copy the first.
    const QImage& render()
    {
        controller->updateView();
        controller->renderGL();
        return controller->getRenderedScene();
    }

    // The pixel of a world point.
    QPoint pixelOf(const PointD& world) const
    {
        // Uses the camera and size of the moment, so call it after changing either. int() cuts the
        // fraction: 100.7 becomes pixel 100.
        const PointD at = controller->getTransformToView() * world;
        return QPoint(int(at[0]), int(at[1]));
    }

    // Cap nodes hang directly under the root, beside the presenters' subtrees.
    std::vector<std::shared_ptr<vek::scenegraph::Geometry>> caps() const
    {
        // A presenter's node under the root is a subtree and fails the cast, which leaves the
        // caps. The returned pointers share ownership, so a cap can still be looked at after the
        // scene has dropped it.
        std::vector<std::shared_ptr<vek::scenegraph::Geometry>> found;
        for (const auto& child : *manager->getSceneTreeRoot())
            if (auto geometry = std::dynamic_pointer_cast<vek::scenegraph::Geometry>(child))
                found.push_back(geometry);
        return found;
    }

    ViewPanesTests::ViewsEnvironment environment;
    TestViews::DocumentBuilder builder;
    std::unique_ptr<VekComponents::ViewController> controller = std::make_unique<VekComponents::ViewController>();
    std::unique_ptr<Scene3dPresenterManager> manager = std::make_unique<Scene3dPresenterManager>(*controller);
};

TEST_F(Scene3dGLTest, SmallSampleShowsItsSurfaces)
{
    TestSupport::TempDir folder("scene3d-sample");
    const std::filesystem::path copy = folder.file("planning.vantorel");
    std::filesystem::copy_file(SAMPLE_PLANNING_SMALL, copy);
    ASSERT_TRUE(Loading::load(QString::fromStdString(copy.string()), environment.document,
                              std::make_shared<Core::Progress>(true)));
    // The object index follows the document's index through queued signals.
    for (int round = 0; round < 100 && environment.objectIndex->size() < environment.document.getIndex().size();
         ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_GT(environment.objectIndex->size(), 10u);
    registerAll(*manager);
    QSignalSpy updated(manager.get(), &Scene3dPresenterManager::sceneUpdated);
    manager->reloadItems();
    EXPECT_GT(updated.count(), 0);

    int presented = 0;
    // Grows to the union of the presented surfaces' boxes, moved by their nodes' transforms. It
    // replaces the fixture's box of -10 to 10 as the view volume before the orientation is
    // applied.
    vek::Rect<float, 3> bounds;
    for (const auto& object : *environment.objectIndex)
        if (auto* presenter = manager->findPresenter(object)) {
            ++presented;
            auto box = presenter->getRenderGeometryRoot()->GetBounds();
            box.Transform(presenter->getRenderGeometryRoot()->GetTransform());
            bounds += box;
        }
    EXPECT_GE(presented, 10);
    ASSERT_FALSE(bounds.IsEmpty());
    const auto& origin = bounds.GetOrigin();
    const auto& extent = bounds.GetExtent();
    controller->resizeGL(QSize(400, 300));
    controller->setVolumeBounds(
        vek::Rect<double, 3>(PointD(origin[0], origin[1], origin[2]), VectorD(extent[0], extent[1], extent[2])));
    controller->getViewManipulator()->applyPredefinedOrientation(VekComponents::ViewManipulator::Overview, QRect());

    const QImage& picture = render();
    savePicture(picture, "SmallSample");
    ASSERT_EQ(picture.size(), QSize(400, 300));
    int drawn = 0;
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            if (!isBackground(colour)) {
                ++drawn;
                // Rounds a channel down to a multiple of 32, so 200 becomes 192 and small shading
                // differences fall together. Pure greys can give at most 8 values, so more than 8
                // speaks for surfaces of different colours.
                colours.insert(qRgb(colour.red() / 32 * 32, colour.green() / 32 * 32, colour.blue() / 32 * 32));
            }
        }
    EXPECT_GT(drawn, picture.width() * picture.height() / 10) << "the jaw covers a good part of the pane";
    EXPECT_GT(colours.size(), 8u) << "shaded surfaces of several colours";
}

// Managers keep their presenters on the object itself, as attached entries whose key ends in a
// 16-digit hexadecimal number that differs per manager. That lets several managers show one
// implant without sharing nodes.
TEST_F(Scene3dGLTest, TwoManagersKeepTheirOwnPresentersOfOneImplant)
{
    const auto family = builder.implantFamily("implant", PointD(0, 0, 0));
    add({family.implant});
    manager->registerSurfacePresenterFactory<Model::Dom::Implant>();
    manager->reloadItems();

    auto otherController = std::make_unique<VekComponents::ViewController>();
    auto other = std::make_unique<Scene3dPresenterManager>(*otherController);
    other->registerSurfacePresenterFactory<Model::Dom::Implant>();
    other->reloadItems();

    Scene3dSurfacePresenter* mine = manager->findPresenter(family.implant);
    Scene3dSurfacePresenter* theirs = other->findPresenter(family.implant);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);
    EXPECT_NE(mine->getRenderGeometryRoot(), theirs->getRenderGeometryRoot());
    int keys = 0;
    for (const auto& entry : family.implant->getAttachedObjects())
        if (entry.first.startsWith(Scene3dPresenterManager::property_key_prefix)) {
            ++keys;
            EXPECT_EQ(entry.first.size(), Scene3dPresenterManager::property_key_prefix.size() + 16);
            // Lowers the whole key and puts the prefix's capitals back. The result equals the key
            // only if its hexadecimal digits were lower case, so a key with 7F0A would fail
            // against 7f0a.
            EXPECT_EQ(entry.first,
                      entry.first.toLower().replace("scene3dpresentermanager=0x", "Scene3dPresenterManager=0x"));
        }
    EXPECT_EQ(keys, 2);
    const auto both = Scene3dPresenterManager::findPresenters(family.implant);
    EXPECT_EQ(std::set<Scene3dSurfacePresenter*>(both.begin(), both.end()),
              (std::set<Scene3dSurfacePresenter*>{mine, theirs}));

    // The dying manager must take its own entry off the implant and leave the other one; otherwise
    // findPresenters would hand out a pointer to a destroyed presenter.
    other.reset();
    EXPECT_EQ(Scene3dPresenterManager::findPresenters(family.implant), std::vector<Scene3dSurfacePresenter*>{mine});
    EXPECT_EQ(manager->findPresenter(family.implant), mine);
}

TEST_F(Scene3dGLTest, ReloadingTwiceMakesNoSecondPresenterAndUnregisteredClassesAreLeftOut)
{
    const auto bone = builder.cube("bone", 4);
    const auto nerve = builder.cylinder("nerve", 1, 10);
    add({bone, nerve});
    manager->registerSurfacePresenterFactory<Model::Dom::Bone>();
    // Captures from before the first reload, so the log check below shows that an object without a
    // factory is passed over without being named.
    TestSupport::LogCapture4cplus log;
    manager->reloadItems();
    Scene3dSurfacePresenter* first = manager->findPresenter(bone);
    ASSERT_NE(first, nullptr);
    manager->reloadItems();
    EXPECT_EQ(manager->findPresenter(bone), first);
    EXPECT_EQ(std::distance(manager->getSceneTreeRoot()->begin(), manager->getSceneTreeRoot()->end()), 1);
    EXPECT_EQ(manager->findPresenter(nerve), nullptr);
    EXPECT_FALSE(log.contains("nerve"));

    // A surface entering the document is presented at once, and leaving it removes its presenter.
    const auto later = builder.cube("later", 1);
    QSignalSpy updated(manager.get(), &Scene3dPresenterManager::sceneUpdated);
    add({later});
    EXPECT_NE(manager->findPresenter(later), nullptr);
    environment.objectIndex->remove(later);
    EXPECT_EQ(manager->findPresenter(later), nullptr);
    EXPECT_EQ(updated.count(), 2);
}

TEST_F(Scene3dGLTest, HoveringHighlightsOnlyFilteredObjectsWithPresenters)
{
    const auto bone = builder.cube("bone", 4);
    const auto nerve = builder.cylinder("nerve", 1, 10);
    add({bone, nerve});
    manager->registerSurfacePresenterFactory<Model::Dom::Bone>();
    manager->reloadItems();
    const auto geometry = manager->findPresenter(bone)->getRenderGeometry().at(0);
    // Starts after the reload, so it counts hovering and not loading. It must still be 0 after the
    // bone was hovered while not highlightable and the nerve while without a presenter, and 1 once
    // the bone is lit.
    QSignalSpy updated(manager.get(), &Scene3dPresenterManager::sceneUpdated);

    environment.hovering->select(bone);
    EXPECT_TRUE(geometry->GetHighlightGroups().empty()) << "bones are not highlightable yet";
    environment.hovering->deselectAll();
    environment.filter->setHighlightable(bone, true);
    environment.filter->setHighlightable(nerve, true);
    environment.hovering->select(nerve);
    environment.hovering->deselectAll();
    EXPECT_EQ(updated.count(), 0) << "the nerve has no presenter here";

    environment.hovering->select(bone);
    ASSERT_EQ(geometry->GetHighlightGroups().size(), 1u);
    const auto group = *geometry->GetHighlightGroups().begin();
    EXPECT_EQ(group->GetHighlightRadius(), 8);
    EXPECT_EQ(group->GetHighlightColor(), vek::Color(253.0f / 255.0f, 87.0f / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(updated.count(), 1);
    environment.hovering->deselectAll();
    EXPECT_TRUE(geometry->GetHighlightGroups().empty());
}

TEST_F(Scene3dGLTest, ImplantBehindTheBoneWinsThePick)
{
    const auto bone = builder.cube("bone", 10);                             // z from -5 to 5, nearest the viewer
    const auto family = builder.implantFamily("implant", PointD(0, 0, -6)); // z from -6 down to -16
    add({bone, family.implant});
    manager->registerSurfacePresenterFactory<Model::Dom::Bone>();
    manager->registerSurfacePresenterFactory<Model::Dom::Implant>();
    manager->reloadItems();

    const QImage& picture = render();
    savePicture(picture, "ImplantBehindBone");
    const QPoint centre = pixelOf(PointD(0, 0, 0));
    // Both pixels lie on the cube's face towards the viewer, one over the implant and one beside
    // it. Equal colours show that nothing of the implant shines through, although the pick at the
    // centre finds it.
    EXPECT_EQ(picture.pixelColor(centre).name(), picture.pixelColor(pixelOf(PointD(4, 4, 0))).name())
        << "the bone hides the implant";

    // Starts at a value no surface here can have, so an untouched hit would show. The expected
    // answer is the implant's top at z = -6, not the bone's at 5.
    vek::Point<float, 3> hit(99, 99, 99);
    Scene3dSurfacePresenter* picked = manager->pick(centre, &hit);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->getSurface(), std::static_pointer_cast<Model::Dom::Surface>(family.implant));
    EXPECT_NEAR(hit[2], -6.0f, 0.5f);
    // At (4, 4) there is no implant under the pixel, so the bone is picked. A null hit pointer is
    // accepted when the position is not wanted.
    EXPECT_EQ(manager->pick(pixelOf(PointD(4, 4, 0)), nullptr)->getSurface(),
              std::static_pointer_cast<Model::Dom::Surface>(bone));
    EXPECT_EQ(manager->pick(QPoint(2, 2), nullptr), nullptr) << "background";
}

TEST_F(Scene3dGLTest, PanoramicPresentersDrawTheImplantStraightenedAndFollowItsMoves)
{
    // A straight curve along y: straightened x is the distance along it (from -10), z stays the height.
    const vek::PolylineCurveLength<double> curve({{0, -10, 0}, {0, 10, 0}}, vek::CurveClosed::Open);
    // Registered under the class name, this factory makes presenters bound to the curve. It holds
    // the curve by value but reaches the manager through the fixture, whose scene root it asks for
    // at the time of the call.
    manager->registerSurfacePresenterFactory(Model::Dom::Implant::staticMetaObject.className(),
                                             [this, curve](std::shared_ptr<Model::Dom::Surface> surface) {
                                                 return ViewPanes::View3d::PanoramicScene3dSurfacePresenter::create(
                                                     surface, curve, manager->getSceneTreeRoot());
                                             });
    const auto family = builder.implantFamily("implant", PointD(0, -3, 5)); // z from 5 down to -5
    add({family.implant, builder.cube("bone", 4)});
    manager->reloadItems();
    ASSERT_EQ(std::distance(manager->getSceneTreeRoot()->begin(), manager->getSceneTreeRoot()->end()), 1)
        << "only the implant has a factory here";

    // Seen from the side: looking along the straightened y axis, x to the right and z up.
    controller->getCamera()->setTransform(vek::Matrix<double>::Rotate(VectorD(1, 0, 0), -3.141592653589793 / 2));
    const QImage before = render().copy();
    savePicture(before, "PanoramicImplant");
    const QPoint atSeven = pixelOf(PointD(7, 0, 0)); // 3 below the curve's start: 7 along it
    EXPECT_FALSE(isBackground(before.pixelColor(atSeven)));
    // The implant's own y is -3; a presenter that took it for the straightened x would draw here.
    EXPECT_TRUE(isBackground(before.pixelColor(pixelOf(PointD(-3, 0, 0)))));

    // Moves y from -3 to 3, so the distance along the curve goes from 7 to 13. No reload follows:
    // the presenter has to react to the transform itself. The camera is unchanged, so the earlier
    // pixel stays valid.
    family.implant->setTransform(vek::Matrix<double>::Translate(0, 6, 0) * family.implant->getTransform());
    const QImage after = render().copy();
    EXPECT_TRUE(isBackground(after.pixelColor(atSeven)));
    EXPECT_FALSE(isBackground(after.pixelColor(pixelOf(PointD(13, 0, 0)))));
}

TEST_F(Scene3dGLTest, PickOnAPaneOfZeroSizeAnswersNullWithOneWarning)
{
    const auto bone = builder.cube("bone", 10);
    add({bone});
    manager->registerSurfacePresenterFactory<Model::Dom::Bone>();
    manager->reloadItems();
    // The size drops to zero after the scene is built, so the pick fails on the pane and not on an
    // empty scene. Capturing starts later still, which keeps the setup out of the count.
    controller->resizeGL(QSize(0, 0));
    TestSupport::LogCapture4cplus log;
    EXPECT_EQ(manager->pick(QPoint(0, 0), nullptr), nullptr);
    const auto warnings = log.find("Scene3dPresenterManager: ");
    ASSERT_EQ(warnings.size(), 1u);
}

// EXPECT_DEATH runs its statement in a child process and matches the text against what that
// process writes to stderr, so the manager of this process lives on for the second check.
TEST_F(Scene3dGLTest, NullObjectsAreFatal)
{
    EXPECT_DEATH(manager->findPresenter(nullptr), "Scene3dPresenterManager: cannot find presenter for null object!");
    EXPECT_DEATH(Scene3dPresenterManager::findPresenters(nullptr),
                 "Scene3dPresenterManager: cannot find presenters for null object!");
}

// The frame's normal is x cross y, the +z direction. A point is visible if it lies strictly behind
// the plane: 0.4 - 0.5 is below 0 and visible, 0.6 - 0.5 is above 0 and clipped, and 0 counts as
// clipped.
TEST_F(Scene3dGLTest, VisibilityInClippingIsTheSideBehindTheFrame)
{
    const vek::Frame<double> frame(PointD(0, 0, 0.5), VectorD(1, 0, 0), VectorD(0, 1, 0), 10, 10);
    for (const PointD& point : {PointD(0, 0, 0.5), PointD(3, 3, 100), PointD(0, 0, -100)})
        EXPECT_TRUE(manager->isVisibleInClipping(point));
    // A null slice still activates clipping; the bitmap supplies the caps' texture and has no say
    // in what is visible.
    manager->setClippingFrame(&frame, nullptr);
    EXPECT_TRUE(manager->isClippingActive());
    // At y = -3 the point is outside the 10 x 10 rectangle that begins at (0, 0), so the frame
    // clips as an endless plane.
    EXPECT_FALSE(manager->isVisibleInClipping(PointD(7, -3, 0.5))) << "on the plane";
    EXPECT_FALSE(manager->isVisibleInClipping(PointD(0, 0, 0.6)));
    EXPECT_TRUE(manager->isVisibleInClipping(PointD(0, 0, 0.4)));
}

// A closed bone cube of side 10 with a grey slice of 10 x 10 pixels at z = 0.5.
class ClippingGLTest : public Scene3dGLTest
{
protected:
    // The member surfaces exist by the time this body runs. The hidden cube is switched off before
    // the reload and still gets a presenter, which geometryOf(hidden) relies on.
    ClippingGLTest()
    {
        registerAll(*manager);
        add({bone, family.implant, gum, hidden});
        hidden->setVisible(false);
        manager->reloadItems();
    }

    std::shared_ptr<vek::scenegraph::Geometry> geometryOf(const std::shared_ptr<Object>& object) const
    {
        return manager->findPresenter(object)->getRenderGeometry().at(0);
    }

    // Spans -5 to 5 on the three axes, so the frame at z = 0.5 cuts it, and the cut is the 10 x 10
    // square that the frame covers.
    const std::shared_ptr<Model::Dom::Bone> bone = builder.cube("bone", 10);
    // The implant lies wholly in front of the frame (z from 14 down to 4), the open sheet leans across it.
    const TestViews::ImplantFamily family = builder.implantFamily("implant", PointD(8, 0, 14));
    // The rotation is applied first, then the shift. The sheet rises by tan 60 degrees, about
    // 1.73, per unit of y from z = -2 at y = 6, and so crosses z = 0.5 near y = 7.44.
    const std::shared_ptr<Model::Dom::SoftTissue> gum =
        builder.sheet("gum", 3, 4, 1.0,
                      vek::Matrix<double>::Translate(-9.5, 6, -2) *
                          vek::Matrix<double>::Rotate(VectorD(1, 0, 0), 3.141592653589793 / 3));
    // Reaches from z = -1 to 1 and so crosses the frame. Being hidden is what keeps it from a cap,
    // which would lie between x = -9 and -7.
    const std::shared_ptr<Model::Dom::Bone> hidden =
        builder.cube("hidden", 2, vek::Matrix<double>::Translate(-8, 8, 0));
    const vek::Frame<double> frame{PointD(-5, -5, 0.5), VectorD(1, 0, 0), VectorD(0, 1, 0), 10, 10};
    GreyBitmap slice{10, 10, 200};
};

TEST_F(ClippingGLTest, ClosedBoneGetsATexturedCapWithABlackBorder)
{
    QSignalSpy updated(manager.get(), &Scene3dPresenterManager::sceneUpdated);
    manager->setClippingFrame(&frame, &slice);
    manager->setClippingFrame(&frame, &slice);
    EXPECT_EQ(updated.count(), 1) << "the same frame again changes nothing";

    const auto boneCaps = caps();
    ASSERT_FALSE(boneCaps.empty());
    for (const auto& cap : boneCaps) {
        auto box = cap->GetBounds();
        box.Transform(cap->GetTransform());
        // A cap of the implant would lie near x = 8 and one of the hidden cube near -8, so the
        // bone's range of -5 to 5 tells them apart. The extra 0.01 allows for float rounding.
        EXPECT_GE(box.GetOrigin()[0], -5.01f) << "only the bone is closed, visible and capped";
        EXPECT_LE(box.GetOrigin()[0] + box.GetExtent()[0], 5.01f);
        const auto material =
            std::dynamic_pointer_cast<vek::TexturedMaterialDescription>(cap->GetMaterialDescription());
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(cap->GetBackfaceMaterialDescription(), material);
    }
    for (const auto& object : std::vector<std::shared_ptr<Object>>{bone, family.implant, gum})
        EXPECT_EQ(geometryOf(object)->GetUserClipPlanes()->GetNumPlanes(), 1u) << object->getName().toStdString();
    EXPECT_EQ(geometryOf(hidden)->GetUserClipPlanes()->GetNumPlanes(), 0u) << "a hidden surface is not clipped";

    const QImage& picture = render();
    savePicture(picture, "ClippedBoneCap");
    // Looking down at the cut: the cap's middle shows the slice's grey, its rim the black border.
    const QColor middle = picture.pixelColor(pixelOf(PointD(0, 0, 0.5)));
    EXPECT_NEAR(middle.red(), 200, 40) << middle.name().toStdString();
    EXPECT_EQ(middle.red(), middle.green());
    EXPECT_EQ(middle.green(), middle.blue());
    // Samples 0.4 inside the cube's edge at x = -5, within the border; the three channels together
    // must stay below 60.
    const QColor rim = picture.pixelColor(pixelOf(PointD(-4.6, 0, 0.5)));
    EXPECT_LT(rim.red() + rim.green() + rim.blue(), 60) << rim.name().toStdString();
    EXPECT_TRUE(isBackground(picture.pixelColor(pixelOf(PointD(8, 0, 4))))) << "the implant in front is gone";
    // The sheet's z is about -1.13 at y = 6.5 and 1.29 at y = 7.9, so this point and the next lie
    // on either side of the cut at 0.5.
    EXPECT_FALSE(isBackground(picture.pixelColor(pixelOf(PointD(-8, 6.5, -1))))) << "the gum behind the frame stays";
    EXPECT_TRUE(isBackground(picture.pixelColor(pixelOf(PointD(-8, 7.9, 1.3))))) << "the gum in front is gone";

    // A null frame ends clipping: the caps go, and the four surfaces, the hidden one included,
    // point to one set without planes, so the set of pointers below shrinks to 1.
    manager->setClippingFrame(nullptr, nullptr);
    EXPECT_TRUE(caps().empty());
    std::set<vek::UserClipPlanes*> planes;
    for (const auto& object : std::vector<std::shared_ptr<Object>>{bone, family.implant, gum, hidden})
        planes.insert(geometryOf(object)->GetUserClipPlanes().get());
    ASSERT_EQ(planes.size(), 1u) << "one shared set without planes";
    EXPECT_EQ((*planes.begin())->GetNumPlanes(), 0u);
    updated.clear();
    manager->setClippingFrame(nullptr, nullptr);
    EXPECT_EQ(updated.count(), 0);
}

TEST_F(ClippingGLTest, WithoutSliceTheCapIsUntexturedPhong)
{
    // The cut is still closed when there is no picture to put on it: the caps are made and take a
    // plain Phong material.
    manager->setClippingFrame(&frame, nullptr);
    const auto boneCaps = caps();
    ASSERT_FALSE(boneCaps.empty());
    for (const auto& cap : boneCaps)
        EXPECT_NE(std::dynamic_pointer_cast<vek::PhongMaterialDescription>(cap->GetMaterialDescription()), nullptr);
    savePicture(render(), "ClippedBoneUntexturedCap");
}

TEST_F(ClippingGLTest, MovingAClippedSurfaceRemakesItsCaps)
{
    manager->setClippingFrame(&frame, &slice);
    // Held so that the old caps outlive their removal and can be asked for a parent; null shows
    // that they left the scene and did not stay beside the new ones.
    const auto before = caps();
    ASSERT_FALSE(before.empty());
    // The cube now spans z from -4 to 6, so the frame at 0.5 still cuts it and there must be new
    // caps.
    bone->setTransform(vek::Matrix<double>::Translate(0, 0, 1));
    const auto after = caps();
    ASSERT_FALSE(after.empty());
    for (const auto& cap : before)
        EXPECT_EQ(cap->GetParent(), nullptr);
    // The bone is the one surface here that yields caps, so none may be left once it leaves the
    // index.
    environment.objectIndex->remove(bone);
    EXPECT_TRUE(caps().empty());
}

TEST(ClippingManagerGL, LogsItsLifeAndRefusesEmptyProviders)
{
    using ViewPanes::View3d::ClippingManager;
    VekComponents::ViewController controller;
    const auto root = vek::scenegraph::Subtree::Create();
    const ClippingManager::SceneRootProvider rootProvider = [root] { return root; };
    const ClippingManager::SurfaceByNodeProvider noSurface = [](std::shared_ptr<vek::scenegraph::Node>) {
        return std::shared_ptr<Model::Dom::Surface>();
    };
    {
        // The capture is declared outside the manager's scope, so it is still on when the manager
        // is destroyed and records that last line.
        TestSupport::LogCapture4cplus log;
        {
            ClippingManager manager(controller, rootProvider, noSurface);
            EXPECT_FALSE(manager.isActive());
            EXPECT_EQ(manager.getFrame().GetNormal(), VectorD(0, 0, 1));
            manager.setActive(true);
            manager.setActive(false);
            EXPECT_TRUE(manager.getTextureProvider() != nullptr);
            const char* implant = Model::Dom::Implant::staticMetaObject.className();
            manager.addIgnoreClippingSurfaceClass(implant);
            EXPECT_TRUE(manager.isIgnoredClippingSurfaceClass(implant));
            EXPECT_FALSE(manager.isIgnoredTexturingSurfaceClass(implant));
            // A std::string holds its own copy of the characters, so its address differs although
            // the text is equal. Callers must pass the pointer that className() returns for the
            // class.
            const std::string sameText(implant);
            EXPECT_FALSE(manager.isIgnoredClippingSurfaceClass(sameText.c_str())) << "compared by address";
        }
        EXPECT_EQ(log.messages(),
                  (std::vector<std::string>{"ClippingManager: created.", "ClippingManager: set sctive to: 1",
                                            "ClippingManager: set sctive to: 0", "ClippingManager: destroyed."}));
    }
    // A null pointer makes an empty provider, refused in the constructor and not at first use. The
    // parentheses are escaped because the text is a regular expression.
    EXPECT_DEATH(ClippingManager(controller, nullptr, noSurface),
                 "ClippingManager: invalid \\(empty\\) scene root provider!");
    EXPECT_DEATH(ClippingManager(controller, rootProvider, nullptr),
                 "ClippingManager: invalid \\(empty\\) surface by node provider!");
}

TEST(ClippingTextureProviderGL, NewSliceReloadsTheSameTextureResource)
{
    VekComponents::ViewController controller;
    ViewPanes::View3d::ClippingTextureProvider provider(controller, nullptr);
    EXPECT_TRUE(provider.createTexture().IsEmpty());
    const vek::Frame<double> frame(PointD(0, 0, 0), VectorD(1, 0, 0), VectorD(0, 1, 0), 4, 4);
    GreyBitmap first(4, 4, 100);
    provider.updateSourceData(&frame, &first);
    ASSERT_TRUE(provider.isTextureAvailable());
    const auto reference = provider.createTexture();
    ASSERT_FALSE(reference.IsEmpty());

    auto* renderContext = controller.getRenderContext();
    vek::ScopedContextUser user(renderContext->getDeviceContext());
    auto& textures = renderContext->getVekRenderContext()->GetResources()->Get2DTextures();
    const auto texture = textures.FindOrCreate(reference);

    GreyBitmap second(4, 4, 50);
    provider.updateSourceData(&frame, &second);
    const auto reloaded = provider.createTexture();
    // A new bitmap must not lead to a new resource: the reference and the texture found by it stay
    // the same, so holders of the reference need no change.
    EXPECT_EQ(reloaded, reference);
    EXPECT_EQ(textures.FindOrCreate(reloaded), texture);

    // A frame without a bitmap is not enough: the texture is withdrawn, and the reference is empty
    // as it was before the first update.
    provider.updateSourceData(&frame, nullptr);
    EXPECT_FALSE(provider.isTextureAvailable());
    EXPECT_TRUE(provider.createTexture().IsEmpty());
}

} // namespace
