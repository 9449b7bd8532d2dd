#include "Clearance/Collision.h"
#include "Clearance/CollisionPresenterManager.h"
#include "Clearance/CollisionsIndex.h"
#include "Clearance/SafetyZonePresentingManager.h"
#include "Clearance/tests/gl/ViewsFixture.h"

#include "Model/Dom/Nerve.h"
#include "Model/ObjectIndex.h"
#include "VekComponents/ViewController.h"
#include "ViewPanes/Overlay/HighlightGroupDescription.h"
#include "ViewPanes/Overlay/ObjectOverlayItem.h"
#include "ViewPanes/View2d/Overlay2dPresenterManager.h"
#include "ViewPanes/View3d/Scene3dPresenterManager.h"
#include "ViewPanes/View3d/Scene3dSurfacePresenter.h"
#include "vek/gfx/HighlightGroupDescription.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/view3d/View3D.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace ClearanceGLTest {
namespace {

using Clearance::CollisionPresenterManager;
using ViewPanes::View3d::Scene3dPresenterManager;
using ViewPanes::View3d::Scene3dSurfacePresenter;

// One 3D pane of 200 x 200 that shows implants and nerves.
struct Pane3d
{
    Pane3d()
    {
        controller->resizeGL(QSize(200, 200));
        controller->getVekView()->SetSceneTree(manager->getSceneTreeRoot());
        controller->setVolumeBounds(
            vek::Rect<double, 3>(vek::Point<double, 3>(0, 0, -6), vek::Vector<double, 3>(24, 24, 24)));
        manager->registerSurfacePresenterFactory<Model::Dom::Implant>();
        manager->registerSurfacePresenterFactory<Model::Dom::Nerve>();
        manager->reloadItems();
    }
    std::unique_ptr<VekComponents::ViewController> controller = std::make_unique<VekComponents::ViewController>();
    std::unique_ptr<Scene3dPresenterManager> manager = std::make_unique<Scene3dPresenterManager>(*controller);
};

// Collisions A-B and A-C between the upper implant (A), the lower implant (B) and a nerve (C), with zones, seen in
// the axial pane, the cross-sectional pane and one 3D pane; the highlighting is wired to the index as the module
// wires it.
class HighlightingGLTest : public ViewsFixture
{
protected:
    HighlightingGLTest()
    {
        nerve = builder.cylinder(QStringLiteral("C"), 1.0, 6.0, vek::Matrix<double>::Translate(12, 12, 4));
        EXPECT_TRUE(TestViews::DocumentBuilder::add(environment.document, {nerve}));
        a = document.upper.implant;
        b = document.lower.implant;
        giveZones(a);
        giveZones(b);
        giveZones(nerve);
        crossWidget.resize(300, 300);
        cross->setViewWidget(&crossWidget);
        presenting->registerView2dPresenterFactory(*axial);
        QObject::connect(index.get(), &Clearance::CollisionsIndex::added, highlighting.get(),
                         &CollisionPresenterManager::onCollisionAdded);
        QObject::connect(index.get(), &Clearance::CollisionsIndex::removed, highlighting.get(),
                         &CollisionPresenterManager::onCollisionRemoved);
    }
    ~HighlightingGLTest() override
    {
        // As the detector does before the planning closes.
        for (const auto& collision : std::vector<std::shared_ptr<Clearance::Collision>>(index->begin(), index->end()))
            index->remove(collision);
        highlighting.reset();
        cross->setViewWidget(nullptr);
        cross.reset();
    }

    static std::shared_ptr<Clearance::SafetyZone> zoneOf(const std::shared_ptr<Model::Dom::Surface>& object,
                                                         const std::shared_ptr<Model::Dom::Surface>& opposite)
    {
        auto* provider =
            object->getAttachedObject<Clearance::SafetyZonesProvider>(QStringLiteral("Clearance::SafetyZonesProvider"));
        return provider->getSafetyZone(opposite->metaObject()->className());
    }
    std::shared_ptr<Clearance::Collision> collide(const std::shared_ptr<Model::Dom::Surface>& first,
                                                  const std::shared_ptr<Model::Dom::Surface>& second,
                                                  bool visible = true)
    {
        auto collision = std::make_shared<Clearance::Collision>(
            Clearance::Collision::Zones(zoneOf(first, second), zoneOf(second, first)));
        collision->setVisible(visible);
        index->add(collision);
        return collision;
    }

    Scene3dSurfacePresenter* presenter3d(const Pane3d& pane, const std::shared_ptr<Model::Dom::Surface>& object) const
    {
        Scene3dSurfacePresenter* presenter = pane.manager->findPresenter(object);
        EXPECT_NE(presenter, nullptr);
        return presenter;
    }
    ViewPanes::Overlay::ObjectOverlayItem* item2d(ViewPanes::View2d::View2dController& view,
                                                  const std::shared_ptr<Model::Dom::Surface>& object) const
    {
        auto* item = view.getOverlayManager()->findPresenter(object);
        EXPECT_NE(item, nullptr);
        return item;
    }

    // The highlight groups of the presenter's geometry, as (red, green, blue, radius) in whole steps of 1/255.
    static std::set<std::vector<int>> groupsOf(const Scene3dSurfacePresenter* presenter)
    {
        std::set<std::vector<int>> groups;
        for (const auto& geometry : presenter->getRenderGeometry())
            for (const auto& group : geometry->GetHighlightGroups()) {
                const vek::Color color = group->GetHighlightColor();
                groups.insert({qRound(color.red * 255), qRound(color.green * 255), qRound(color.blue * 255),
                               qRound(color.alpha * 255), group->GetHighlightRadius()});
            }
        return groups;
    }
    static std::set<std::vector<int>> groupsOf(const ViewPanes::Overlay::ObjectOverlayItem* item)
    {
        std::set<std::vector<int>> groups;
        for (const auto& group : item->getHighlightGroups()) {
            const QColor color = group->getColor();
            groups.insert({color.red(), color.green(), color.blue(), color.alpha(), group->getWidth()});
        }
        return groups;
    }

    bool visible3d(const Scene3dSurfacePresenter* presenter) const
    {
        return highlighting->getVisible3dHighlight().highlighted.count(
                   const_cast<Scene3dSurfacePresenter*>(presenter)) != 0;
    }
    bool visible2d(ViewPanes::Overlay::ObjectOverlayItem* item) const
    {
        return highlighting->getVisible2dHighlight().highlighted.count(item) != 0;
    }

    const std::set<std::vector<int>> red3d{{255, 0, 0, 255, 4}};
    const std::set<std::vector<int>> orange3d{{253, 87, 0, 255, 8}};
    const std::set<std::vector<int>> red2d{{255, 0, 0, 255, 2}};
    const std::set<std::vector<int>> orange2d{{253, 87, 0, 255, 3}};

    std::shared_ptr<Model::Dom::Nerve> nerve;
    std::shared_ptr<Model::Dom::Surface> a;
    std::shared_ptr<Model::Dom::Surface> b;
    ViewPanes::ViewWidget crossWidget;
    std::unique_ptr<ViewPanes::View2d::CrossSectionalViewController> cross =
        ViewPanes::View2d::CrossSectionalViewController::create();
    Pane3d pane;
    const std::shared_ptr<Clearance::CollisionsIndex> index = std::make_shared<Clearance::CollisionsIndex>();
    const std::shared_ptr<Clearance::SafetyZonePresentingManager> presenting =
        std::make_shared<Clearance::SafetyZonePresentingManager>(nullptr);
    std::unique_ptr<CollisionPresenterManager> highlighting =
        std::make_unique<CollisionPresenterManager>(index, presenting);
};

TEST_F(HighlightingGLTest, AnObjectKeepsItsHighlightWhileAnotherVisibleCollisionNeedsIt)
{
    const auto ab = collide(a, b);
    const auto ac = collide(a, nerve);
    for (const auto& object : {a, b, std::static_pointer_cast<Model::Dom::Surface>(nerve)}) {
        EXPECT_EQ(groupsOf(presenter3d(pane, object)), red3d);
        EXPECT_EQ(groupsOf(item2d(*axial, object)), red2d);
    }

    ab->setVisible(false);
    EXPECT_TRUE(groupsOf(presenter3d(pane, b)).empty());
    EXPECT_TRUE(groupsOf(item2d(*axial, b)).empty());
    EXPECT_EQ(groupsOf(presenter3d(pane, a)), red3d);
    EXPECT_EQ(groupsOf(item2d(*axial, a)), red2d);
    EXPECT_EQ(groupsOf(presenter3d(pane, nerve)), red3d);

    ac->setVisible(false);
    EXPECT_TRUE(groupsOf(presenter3d(pane, a)).empty());
    EXPECT_TRUE(groupsOf(item2d(*axial, a)).empty());
    EXPECT_TRUE(highlighting->getVisible3dHighlight().highlighted.empty());
    EXPECT_TRUE(highlighting->getVisible2dHighlight().highlighted.empty());

    // The zones are shown by each visible collision and hidden again with it.
    EXPECT_FALSE(zoneOf(a, b)->isVisible());
    EXPECT_FALSE(zoneOf(nerve, a)->isVisible());
    ab->setVisible(true);
    EXPECT_TRUE(zoneOf(a, b)->isVisible());
    EXPECT_TRUE(zoneOf(b, a)->isVisible());
    EXPECT_FALSE(zoneOf(a, nerve)->isVisible());
}

TEST_F(HighlightingGLTest, AVisibleHoveredCollisionPutsItsObjectsIntoBothGroups)
{
    const auto ab = collide(a, b);
    ab->setHovered(true);
    for (const auto& object : {a, b}) {
        std::set<std::vector<int>> both3d = red3d;
        both3d.insert(orange3d.begin(), orange3d.end());
        std::set<std::vector<int>> both2d = red2d;
        both2d.insert(orange2d.begin(), orange2d.end());
        EXPECT_EQ(groupsOf(presenter3d(pane, object)), both3d);
        EXPECT_EQ(groupsOf(item2d(*axial, object)), both2d);
        EXPECT_EQ(groupsOf(item2d(*cross, object)), both2d);
    }
    EXPECT_TRUE(groupsOf(presenter3d(pane, nerve)).empty());

    ab->setHovered(false);
    EXPECT_EQ(groupsOf(presenter3d(pane, a)), red3d);
    EXPECT_EQ(groupsOf(item2d(*axial, a)), red2d);
}

TEST_F(HighlightingGLTest, VisibleHighlightingSwitchesPerViewAndHoveringStays)
{
    Pane3d other;
    const auto ab = collide(a, b);
    ab->setHovered(true);
    highlighting->setVisibleCollisionHighlightingEnabled(*pane.manager, false);
    EXPECT_EQ(groupsOf(presenter3d(pane, a)), orange3d);
    std::set<std::vector<int>> both3d = red3d;
    both3d.insert(orange3d.begin(), orange3d.end());
    EXPECT_EQ(groupsOf(presenter3d(other, a)), both3d);
    const auto before = highlighting->getVisible3dHighlight().highlighted;
    highlighting->setVisibleCollisionHighlightingEnabled(*pane.manager, false);
    EXPECT_EQ(highlighting->getVisible3dHighlight().highlighted, before) << "a second switch-off changes nothing";
    highlighting->setVisibleCollisionHighlightingEnabled(*pane.manager, true);
    EXPECT_EQ(groupsOf(presenter3d(pane, a)), both3d);

    highlighting->setVisibleCollisionHighlightingEnabled(*axial->getOverlayManager(), false);
    EXPECT_FALSE(visible2d(item2d(*axial, a)));
    EXPECT_TRUE(visible2d(item2d(*cross, a)));
    EXPECT_EQ(groupsOf(item2d(*axial, a)), orange2d);
    highlighting->setVisibleCollisionHighlightingEnabled(*axial->getOverlayManager(), true);
    EXPECT_TRUE(visible2d(item2d(*axial, a)));

    ab->setHovered(false);
    index->remove(ab);
    other.manager.reset();
}

TEST_F(HighlightingGLTest, AHiddenCollisionHighlightsNothingUntilShown)
{
    const auto ab = collide(a, b, false);
    EXPECT_TRUE(groupsOf(presenter3d(pane, a)).empty());
    EXPECT_TRUE(groupsOf(item2d(*axial, b)).empty());
    EXPECT_EQ(environment.objectIndex->findOne(
                  [&](const std::shared_ptr<Model::Dom::Object>& object) { return object == zoneOf(a, b); }),
              nullptr)
        << "the zone is not even presented";

    ab->setVisible(true);
    EXPECT_EQ(groupsOf(presenter3d(pane, a)), red3d);
    EXPECT_EQ(groupsOf(item2d(*axial, b)), red2d);
    EXPECT_TRUE(zoneOf(a, b)->isVisible());
    EXPECT_NE(axial->getOverlayManager()->findPresenter(zoneOf(a, b)), nullptr);
}

TEST_F(HighlightingGLTest, RemovingAVisibleHoveredCollisionHidesItsZonesAndItsHighlights)
{
    const auto ab = collide(a, b);
    const auto ac = collide(a, nerve);
    ab->setHovered(true);
    index->remove(ab);
    EXPECT_FALSE(zoneOf(a, b)->isVisible());
    EXPECT_FALSE(zoneOf(b, a)->isVisible());
    EXPECT_TRUE(zoneOf(a, nerve)->isVisible());
    EXPECT_TRUE(groupsOf(presenter3d(pane, b)).empty());
    EXPECT_TRUE(groupsOf(item2d(*cross, b)).empty());
    EXPECT_EQ(groupsOf(presenter3d(pane, a)), red3d);
    EXPECT_TRUE(highlighting->getHovered3dHighlight().highlighted.empty());
    EXPECT_TRUE(highlighting->getHovered2dHighlight().highlighted.empty());
    // Disconnected: a later change of the removed collision reaches nothing.
    ab->setHovered(false);
    ab->setVisible(false);
    EXPECT_TRUE(zoneOf(a, nerve)->isVisible());
}

TEST_F(HighlightingGLTest, ADestroyedPresenterLeavesItsStates)
{
    Pane3d other;
    const auto ab = collide(a, b);
    ab->setHovered(true);
    ASSERT_TRUE(visible3d(presenter3d(other, a)));
    const std::size_t highlighted = highlighting->getVisible3dHighlight().highlighted.size();
    other.manager.reset();
    EXPECT_EQ(highlighting->getVisible3dHighlight().highlighted.size(), highlighted - 2);
    EXPECT_EQ(highlighting->getHovered3dHighlight().highlighted.size(), 2u);
    highlighting->updateCollisionsHighlighting();
    ab->setHovered(false);
    EXPECT_TRUE(highlighting->getHovered3dHighlight().highlighted.empty());
}

TEST_F(HighlightingGLTest, AViewConnectedLaterGetsTheVisibleHighlightOnly)
{
    const auto ab = collide(a, b);
    ab->setHovered(true);
    Pane3d later;
    EXPECT_TRUE(groupsOf(presenter3d(later, a)).empty());
    highlighting->updateCollisionsHighlighting();
    EXPECT_EQ(groupsOf(presenter3d(later, a)), red3d);
    EXPECT_EQ(groupsOf(presenter3d(later, b)), red3d);
    ab->setHovered(false);
    ab->setHovered(true);
    std::set<std::vector<int>> both3d = red3d;
    both3d.insert(orange3d.begin(), orange3d.end());
    EXPECT_EQ(groupsOf(presenter3d(later, a)), both3d);
    ab->setHovered(false);
    index->remove(ab);
}

// What the user sees: a red halo round both implants in the 3D pane, a wider orange one while the row is hovered,
// and red outlines in the slice pane.
TEST_F(HighlightingGLTest, HighlightsShowInThePictures)
{
    const auto countPixels = [](const QImage& image, auto&& test) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += test(image.pixelColor(x, y)) ? 1 : 0;
        return count;
    };
    const auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    // The halo's pixels: warm, neither the background nor the yellow implant.
    const auto halo = [](const QColor& c) {
        const bool background = c.red() >= 235 && c.green() >= 235 && c.blue() >= 235;
        const bool yellow = c.red() > 200 && c.green() > 150 && c.blue() < 60;
        return c.red() > c.blue() + 40 && !background && !yellow;
    };
    const auto render = [&](const QString& name) {
        pane.controller->updateView();
        pane.controller->renderGL();
        const QImage image = pane.controller->getRenderedScene().copy();
        image.save(outputPath(name));
        return image;
    };

    const QImage plain = render(QStringLiteral("3d-plain"));
    const auto ab = collide(a, b);
    const QImage visible = render(QStringLiteral("3d-visible"));
    EXPECT_GT(countPixels(visible, red), countPixels(plain, red) + 50);
    ab->setHovered(true);
    const QImage hovered = render(QStringLiteral("3d-hovered"));
    // The orange halo reaches twice as far as the red one.
    EXPECT_EQ(countPixels(plain, halo), 0);
    EXPECT_GT(countPixels(hovered, halo), countPixels(visible, halo) + 150);

    // Below the platform, where the slice cuts the implant itself.
    axial->setCurrentSlice(axial->findNearestSlice(vek::Point<double, 3>(8, 12, 7)));
    const QImage axialPicture = picture(*axial, QStringLiteral("axial-highlighted"));
    // The hovered group, added last, outlines the implant (radius 2 round x = 8) in orange, 3 pixels wide.
    const auto orange = [](const QColor& c) {
        return c.red() > 200 && c.green() > 60 && c.green() < 120 && c.blue() < 50;
    };
    int outlined = 0;
    for (int dx = -1; dx <= 4; ++dx)
        outlined += orange(axialPicture.pixelColor(axialPixel(10, 12) + QPoint(dx, 0))) ? 1 : 0;
    EXPECT_GE(outlined, 2);
    ab->setHovered(false);
    const QImage visibleAxial = picture(*axial, QStringLiteral("axial-visible"));
    int redOutlined = 0;
    for (int dx = -1; dx <= 3; ++dx)
        redOutlined += red(visibleAxial.pixelColor(axialPixel(10, 12) + QPoint(dx, 0))) ? 1 : 0;
    EXPECT_GE(redOutlined, 1);
}

using HighlightingDeathTest = HighlightingGLTest;

TEST_F(HighlightingDeathTest, AHighlightLeftBehindIsABrokenInvariant)
{
    EXPECT_DEATH(
        {
            collide(a, b);
            highlighting.reset();
        },
        "some visible highlight groups 3D was not removed! number: 2");
    EXPECT_DEATH(CollisionPresenterManager(nullptr, presenting), "invalid \\(null\\) collisions index!");
    EXPECT_DEATH(CollisionPresenterManager(index, nullptr), "invalid \\(null\\) safety zones presenting manager!");
}

} // namespace
} // namespace ClearanceGLTest
