/*
 * Checks how surfaces of the model become nodes of the scene graph and stay in step with them. A
 * builder makes the surfaces, a presenter turns each one into a subtree of geometries under a
 * shared root, and the tests then change the surface and look at the same presenter again. Much of
 * the checking compares shared pointers, so it tells an object that was replaced from one that was
 * kept. The panoramic presenter gets a curve as well and is checked for fixed opacities and for
 * meshes that are made anew after a move. The last test leaves the scene graph aside and follows
 * surfaces from a document through the object index to the surfaces index.
 */
#include "ViewPanes/View3d/PanoramicScene3dSurfacePresenter.h"
#include "ViewPanes/View3d/Scene3dSurfacePresenter.h"
#include "ViewPanes/View3d/SurfacesIndex.h"

#include "Model/Document.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/ObjectIndex.h"
#include "VekComponents/PanoramicMeshGeometrySource.h"
#include "testsupport/views/DocumentBuilder.h"
#include "vek/gfx/HighlightGroupDescription.h"
#include "vek/gfx/MaterialDescription.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

using ViewPanes::View3d::PanoramicScene3dSurfacePresenter;
using ViewPanes::View3d::Scene3dSurfacePresenter;
using ViewPanes::View3d::SurfacesIndex;
using Geometries = std::vector<std::shared_ptr<vek::scenegraph::Geometry>>;

// Copies the child pointers into a vector so that they can be compared as a whole, order included.
std::vector<std::shared_ptr<vek::scenegraph::Node>> childrenOf(const vek::scenegraph::Subtree& subtree)
{
    return {subtree.begin(), subtree.end()};
}

// Lists front and back material of each geometry in turn, so two geometries give four entries. The
// order is the same on each call, which lets tests compare entry i before and after a change.
std::vector<std::shared_ptr<vek::MaterialDescription>> materialsOf(const Geometries& geometries)
{
    std::vector<std::shared_ptr<vek::MaterialDescription>> materials;
    for (const auto& geometry : geometries) {
        materials.push_back(geometry->GetMaterialDescription());
        materials.push_back(geometry->GetBackfaceMaterialDescription());
    }
    return materials;
}

// The root is shared by the presenters of a test, as several surfaces would share one scene.
class ScenePresenterTest : public ::testing::Test
{
protected:
    TestViews::DocumentBuilder builder;
    std::shared_ptr<vek::scenegraph::Subtree> root = vek::scenegraph::Subtree::Create();
};

// Two meshes must give two geometries in the order of the sources, held by one subtree that is the
// root's sole child.
TEST_F(ScenePresenterTest, BuildsOneGeometryPerSourceUnderTheRoot)
{
    const auto bone =
        builder.bone("jaw", {TestViews::cubeMesh(2), TestViews::cubeMesh(1)}, vek::Matrix<double>::Translate(1, 2, 3));
    const auto presenter = Scene3dSurfacePresenter::create(bone, root);
    const Geometries& geometries = presenter->getRenderGeometry();
    ASSERT_EQ(geometries.size(), 2u);
    EXPECT_EQ(childrenOf(*root),
              (std::vector<std::shared_ptr<vek::scenegraph::Node>>{presenter->getRenderGeometryRoot()}));
    const auto sources = bone->getRenderGeometrySources();
    for (std::size_t i = 0; i < geometries.size(); ++i) {
        EXPECT_EQ(geometries[i]->GetGeometrySource(), sources[i]);
        // The source itself serves for picking too, so what is hit is the geometry that is drawn.
        EXPECT_EQ(geometries[i]->GetPickingGeometry(), sources[i]);
        EXPECT_EQ(geometries[i]->GetPickingPriority(), vek::scenegraph::PickingPriority(0));
        EXPECT_NE(geometries[i]->GetMaterialDescription(), nullptr);
        EXPECT_NE(geometries[i]->GetBackfaceMaterialDescription(), nullptr);
        // Front and back, and below also the two geometries, must not share a material object.
        EXPECT_NE(geometries[i]->GetMaterialDescription(), geometries[i]->GetBackfaceMaterialDescription());
    }
    EXPECT_NE(geometries[0]->GetMaterialDescription(), geometries[1]->GetMaterialDescription());
    // The surface keeps its transform in double and the subtree in float; 1, 2 and 3 are exact in
    // both, so plain equality works.
    EXPECT_EQ(presenter->getRenderGeometryRoot()->GetTransform(), vek::Matrix<float>::Translate(1, 2, 3));
    EXPECT_EQ(presenter->getSurface(), bone);

    const auto family = builder.implantFamily("implant", vek::Point<double, 3>(0, 0, 0));
    const auto implant = family.implant;
    // An implant gets picking priority 1 where the bone above has 0. The presenter is a temporary
    // that lives to the end of this full expression, long enough for the reference to its geometry
    // list.
    EXPECT_EQ(Scene3dSurfacePresenter::create(implant, root)->getRenderGeometry()[0]->GetPickingPriority(),
              vek::scenegraph::PickingPriority(1));
}

// Hiding a surface takes its subtree off the root but keeps the geometries, so showing it again
// attaches the same objects instead of building new ones.
TEST_F(ScenePresenterTest, HiddenSurfaceKeepsItsSubtreeDetachedUntilShown)
{
    const auto bone = builder.cube("jaw", 2);
    bone->setVisible(false);
    const auto presenter = Scene3dSurfacePresenter::create(bone, root);
    EXPECT_TRUE(childrenOf(*root).empty());
    const auto subtree = presenter->getRenderGeometryRoot();
    // A copy, not a reference, so that the comparison after showing sets the old list against the
    // current one.
    const Geometries geometries = presenter->getRenderGeometry();
    ASSERT_EQ(geometries.size(), 1u);
    EXPECT_EQ(geometries[0]->GetParent(), subtree);

    QSignalSpy updated(presenter.get(), &Scene3dSurfacePresenter::geometryUpdated);
    bone->setVisible(true);
    EXPECT_EQ(childrenOf(*root), (std::vector<std::shared_ptr<vek::scenegraph::Node>>{subtree}));
    EXPECT_EQ(presenter->getRenderGeometryRoot(), subtree);
    EXPECT_EQ(presenter->getRenderGeometry(), geometries);
    // The signal is counted from before the surface is shown, and showing it must announce one
    // update, not one for each geometry or step.
    EXPECT_EQ(updated.count(), 1);

    bone->setVisible(false);
    EXPECT_TRUE(childrenOf(*root).empty());
}

// Opacity and colour changes swap in new material objects, while a move leaves the materials alone
// and changes just the subtree's transform.
TEST_F(ScenePresenterTest, ColourAndOpacityReplaceMaterialsAndTransformOnlyTheSubtreeTransform)
{
    const auto bone = builder.bone("jaw", {TestViews::cubeMesh(2), TestViews::cubeMesh(1)});
    const auto presenter = Scene3dSurfacePresenter::create(bone, root);
    QSignalSpy updated(presenter.get(), &Scene3dSurfacePresenter::geometryUpdated);
    const auto before = materialsOf(presenter->getRenderGeometry());

    bone->setOpacity(0.5);
    const auto afterOpacity = materialsOf(presenter->getRenderGeometry());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NE(afterOpacity[i], before[i]);
        // 0.5 has an exact binary form, so the double from the surface and the float in the
        // material compare equal.
        EXPECT_EQ(afterOpacity[i]->GetOpacity(), 0.5f);
    }

    // The signal is emitted by hand and the bone's own colour is not touched, so the signal alone
    // has to lead to new materials.
    emit bone->colorChanged(Qt::green);
    const auto afterColour = materialsOf(presenter->getRenderGeometry());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NE(afterColour[i], afterOpacity[i]);
    // One update for the opacity and one for the colour, although four materials were replaced
    // each time; the transform below adds the third.
    EXPECT_EQ(updated.count(), 2);

    const auto transform = vek::Matrix<double>::Translate(4, 5, 6);
    bone->setTransform(transform);
    EXPECT_EQ(presenter->getRenderGeometryRoot()->GetTransform(), vek::Matrix<float>(transform));
    // Equal pointers here mean that the move made no new materials.
    EXPECT_EQ(materialsOf(presenter->getRenderGeometry()), afterColour);
    EXPECT_EQ(updated.count(), 3);
}

// A surface without meshes is a valid case: the presenter still has a subtree, and changes of the
// highlight group are announced although there is no geometry to carry them.
TEST_F(ScenePresenterTest, SurfaceWithoutSourcesGetsAnEmptySubtreeAndStillReportsHighlights)
{
    const auto empty = builder.bone("empty", {});
    const auto presenter = Scene3dSurfacePresenter::create(empty, root);
    EXPECT_TRUE(presenter->getRenderGeometry().empty());
    EXPECT_TRUE(childrenOf(*presenter->getRenderGeometryRoot()).empty());
    QSignalSpy updated(presenter.get(), &Scene3dSurfacePresenter::geometryUpdated);
    const auto group = vek::HighlightGroupDescription::Create(vek::Color(1, 0, 0, 1), 4);
    presenter->addToHighlightGroup(group);
    presenter->removeFromHighlightGroup(group);
    // One for adding the group and one for removing it.
    EXPECT_EQ(updated.count(), 2);
}

// The group is added twice on purpose: each geometry must list it once, and a single removal must
// clear it.
TEST_F(ScenePresenterTest, HighlightGroupReachesEveryGeometry)
{
    const auto bone = builder.bone("jaw", {TestViews::cubeMesh(2), TestViews::cubeMesh(1)});
    const auto presenter = Scene3dSurfacePresenter::create(bone, root);
    const auto group = vek::HighlightGroupDescription::Create(vek::Color(1, 0, 0, 1), 4);
    presenter->addToHighlightGroup(group);
    presenter->addToHighlightGroup(group);
    for (const auto& geometry : presenter->getRenderGeometry())
        EXPECT_EQ(geometry->GetHighlightGroups(), (vek::scenegraph::Geometry::HighlightGroups{group}));
    presenter->removeFromHighlightGroup(group);
    for (const auto& geometry : presenter->getRenderGeometry())
        EXPECT_TRUE(geometry->GetHighlightGroups().empty());
}

// Presence is about the geometries a presenter owns. Its own subtree root, the shared root and the
// geometry of another presenter all count as absent.
TEST_F(ScenePresenterTest, NodePresenceCountsGeometriesButNotTheSubtreeRoot)
{
    const auto bone = builder.bone("jaw", {TestViews::cubeMesh(2), TestViews::cubeMesh(1)});
    const auto otherBone = builder.cube("other", 1);
    const auto presenter = Scene3dSurfacePresenter::create(bone, root);
    const auto other = Scene3dSurfacePresenter::create(otherBone, root);
    EXPECT_FALSE(presenter->isNodePresent(presenter->getRenderGeometryRoot()));
    for (const auto& geometry : presenter->getRenderGeometry())
        EXPECT_TRUE(presenter->isNodePresent(geometry));
    EXPECT_FALSE(presenter->isNodePresent(other->getRenderGeometry()[0]));
    EXPECT_FALSE(presenter->isNodePresent(root));
}

// The destructor must both take the subtree off the root and drop the connections to the surface,
// which lives on.
TEST_F(ScenePresenterTest, DestroyingThePresenterDetachesItsSubtree)
{
    const auto bone = builder.cube("jaw", 2);
    auto presenter = Scene3dSurfacePresenter::create(bone, root);
    // This pointer keeps the subtree alive after the presenter is gone, so that its parent can
    // still be read.
    const auto subtree = presenter->getRenderGeometryRoot();
    presenter.reset();
    EXPECT_TRUE(childrenOf(*root).empty());
    EXPECT_EQ(subtree->GetParent(), nullptr);
    // Hiding and showing would attach the subtree again if the presenter's reaction to the surface
    // were still connected.
    bone->setVisible(false);
    bone->setVisible(true);
    EXPECT_TRUE(childrenOf(*root).empty()) << "no connection is left";
}

// An open curve of length 100 along the x axis. On it straightening keeps distances along x, so
// expected positions can be worked out by hand.
vek::PolylineCurveLength<double> straightCurve()
{
    return vek::PolylineCurveLength<double>({{-50, 0, 0}, {50, 0, 0}}, vek::CurveClosed::Open);
}

// In the panoramic scene the opacity depends on the kind of object: 1 for an implant and 0.25 for
// a restorative space, whatever the surface itself is set to.
TEST_F(ScenePresenterTest, PanoramicOpacityIsFixedByClass)
{
    const auto family = builder.implantFamily("implant", vek::Point<double, 3>(0, 5, 0));
    // Values that differ from both fixed opacities, so that one taken over from the surface would
    // be noticed.
    family.implant->setOpacity(0.3);
    family.restorativeSpace->setOpacity(0.9);
    const auto implant = PanoramicScene3dSurfacePresenter::create(family.implant, straightCurve(), root);
    const auto space = PanoramicScene3dSurfacePresenter::create(family.restorativeSpace, straightCurve(), root);
    for (const auto& material : materialsOf(implant->getRenderGeometry()))
        EXPECT_EQ(material->GetOpacity(), 1.0f);
    const auto spaceBefore = materialsOf(space->getRenderGeometry());
    for (const auto& material : spaceBefore)
        EXPECT_EQ(material->GetOpacity(), 0.25f);

    // A change of opacity still replaces the material objects, but the new ones carry the same
    // 0.25.
    family.restorativeSpace->setOpacity(0.5);
    const auto spaceAfter = materialsOf(space->getRenderGeometry());
    for (std::size_t i = 0; i < spaceAfter.size(); ++i) {
        EXPECT_NE(spaceAfter[i], spaceBefore[i]);
        EXPECT_EQ(spaceAfter[i]->GetOpacity(), 0.25f);
    }
}

// A straightened mesh depends on where the implant lies along the curve, so a move cannot be
// handled by a transform alone: the geometry sources are made anew.
TEST_F(ScenePresenterTest, MovingAPanoramicImplantStraightensItsMeshesAgain)
{
    const auto family = builder.implantFamily("implant", vek::Point<double, 3>(0, 5, 0));
    const auto presenter = PanoramicScene3dSurfacePresenter::create(family.implant, straightCurve(), root);
    // A reference, so the checks after the move read the presenter's current list; the old sources
    // are therefore copied into before.
    const Geometries& geometries = presenter->getRenderGeometry();
    ASSERT_EQ(geometries.size(), family.implant->getMeshes().size());
    std::vector<std::shared_ptr<vek::IGeometrySource>> before;
    for (const auto& geometry : geometries) {
        ASSERT_NE(std::dynamic_pointer_cast<VekComponents::PanoramicMeshGeometrySource>(geometry->GetGeometrySource()),
                  nullptr);
        EXPECT_EQ(geometry->GetPickingGeometry(), geometry->GetGeometrySource());
        before.push_back(geometry->GetGeometrySource());
    }
    const auto boundsBefore = geometries[0]->GetGeometrySource()->GetBounds();

    // Multiplying from the left adds 10 along x to the transform the implant already has.
    family.implant->setTransform(vek::Matrix<double>::Translate(10, 0, 0) * family.implant->getTransform());
    for (std::size_t i = 0; i < geometries.size(); ++i) {
        EXPECT_NE(geometries[i]->GetGeometrySource(), before[i]);
        // Picking has to change over together with drawing, or clicks would hit the mesh at its
        // old place.
        EXPECT_EQ(geometries[i]->GetPickingGeometry(), geometries[i]->GetGeometrySource());
    }
    // The subtree's transform still equals a default matrix, since the new meshes already contain
    // the move; applying it here too would shift them twice.
    EXPECT_EQ(presenter->getRenderGeometryRoot()->GetTransform(), vek::Matrix<float>());
    // Ten along a straight curve is ten along the straightened axis.
    const auto boundsAfter = geometries[0]->GetGeometrySource()->GetBounds();
    EXPECT_NEAR(boundsAfter.GetOrigin()[0] - boundsBefore.GetOrigin()[0], 10.0f, 1e-3f);
}

// Objects added to the document reach this index through the object index, and those that are not
// surfaces are left out. Removal goes the same way.
TEST(SurfacesIndex, FollowsTheObjectIndexAndReloadAnnouncesEverySurfaceAgain)
{
    Model::Document document;
    Model::ObjectIndex objects(document.getIndex());
    SurfacesIndex surfaces(objects);
    std::vector<std::shared_ptr<Model::Dom::Surface>> added;
    std::vector<std::shared_ptr<Model::Dom::Surface>> removed;
    QObject::connect(&surfaces, &SurfacesIndex::added, [&added](auto surface) { added.push_back(surface); });
    QObject::connect(&surfaces, &SurfacesIndex::removed, [&removed](auto surface) { removed.push_back(surface); });

    TestViews::DocumentBuilder builder;
    const auto bone = builder.cube("jaw", 2);
    const auto nerve = builder.cylinder("nerve", 1, 5);
    const auto curve = builder.panoramicCurve("curve", {{0, 0, 0}, {10, 0, 0}});
    ASSERT_TRUE(TestViews::DocumentBuilder::add(document,
                                                std::vector<std::shared_ptr<Model::Dom::Object>>{bone, nerve, curve}));
    EXPECT_EQ(added.size(), 2u) << "the curve is no surface";
    EXPECT_EQ(surfaces.size(), 2u);

    // Two reloads of two surfaces give four announcements. Nothing is reported as removed and the
    // size stays 2, so a listener has to cope with hearing of a surface it already knows.
    added.clear();
    surfaces.reload();
    surfaces.reload();
    EXPECT_EQ(added.size(), 4u);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(surfaces.size(), 2u);

    // The removal is made in the object index, not in the surfaces index, which has to follow by
    // itself.
    objects.remove(nerve);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], std::static_pointer_cast<Model::Dom::Surface>(nerve));
    EXPECT_FALSE(surfaces.contains(std::static_pointer_cast<Model::Dom::Surface>(nerve)));
}

} // namespace
