/*
 * Checks a scene graph by building small trees and watching what they report. A recorder
 * subscribes to the visuals-changed event of the nodes and stores the sender and the carried node
 * of each raise; the expected list comes from walking the parent links, since a change climbs from
 * its node to the root. A scene is fully set up before recording starts, so just the change under
 * test shows up. Further tests cover child order, defaults, bounds, error messages, ownership,
 * material subscriptions, visitor dispatch and world-space records.
 */
#include "vek/gfx/HighlightGroupDescription.h"
#include "vek/gfx/IPointCloudGeometrySource.h"
#include "vek/gfx/IVolumeSource.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/WorldSpaceVolume.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/PointCloud.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfx/scenegraph/Volume.h"
#include "vek/gfx/treequencer/IVisitor.h"

#include "MessageOf.h"
#include "TestGeometrySource.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using vek::Matrix;
using vek::Plane;
using vek::Point;
using vek::Rect;
using vek::UserClipPlanes;
using vek::Vector;
using vek::scenegraph::Geometry;
using vek::scenegraph::Node;
using vek::scenegraph::PickingPriority;
using vek::scenegraph::PointCloud;
using vek::scenegraph::Subtree;
using vek::scenegraph::Volume;
using VekGfxTests::MessageOf;
using VekGfxTests::TestGeometrySource;

class TestVolumeSource : public vek::IVolumeSource
{
public:
    vek::SizeVoxels GetSize() const override { return vek::SizeVoxels(2, 2, 2); }

protected:
    void WriteVoxels_(std::ostream&, std::size_t) const override {}
};

class TestPointCloudSource : public vek::IPointCloudGeometrySource
{
public:
    float GetPointSize() const override { return 1.0f; }
    // No points, yet GetBounds below reports a box from (1, 2, 3) to (5, 7, 9): the bounds test
    // relies on the reported box and not on point data.
    std::size_t GetPointCount() const override { return 0; }
    void GetGeometry(std::unique_ptr<vek::IInternalGeometryLoadingProgress>&,
                     vek::PointCloudGeometrySink const&) const override
    {
    }
    Rect<float, 3> GetBounds() const override
    {
        return Rect<float, 3>(Point<float, 3>(1, 2, 3), Vector<float, 3>(4, 5, 6));
    }
};

Rect<float, 3> UnitBox()
{
    return Rect<float, 3>(Point<float, 3>(0, 0, 0), Vector<float, 3>(1, 1, 1));
}

std::shared_ptr<TestGeometrySource> UnitBoxSource()
{
    auto p_source = std::make_shared<TestGeometrySource>();
    p_source->bounds = UnitBox();
    return p_source;
}

std::shared_ptr<Volume> MakeVolume()
{
    return Volume::Create(std::make_shared<TestVolumeSource>(), UnitBox(), UnitBoxSource());
}

// One raise of the event: the node whose event it was and the node carried.
struct Raise
{
    // Both are compared by address and are not dereferenced, so an entry may outlive its nodes.
    Node const* sender;
    Node const* changed;

    bool operator==(Raise const& i_other) const { return sender == i_other.sender && changed == i_other.changed; }
};

// Records every raise of the events of the nodes it watches, in order.
class Recorder
{
public:
    Recorder() : m_listener(this) {}

    // One recorder listens to many nodes; the shared list then holds their raises in the order
    // they happened, which the comparisons depend on.
    void Watch(Node& io_node) { m_listener.StartListening(io_node.SubtreeVisualsChangedEvent(), &Recorder::OnChanged); }
    void OnChanged(Node const& i_sender, std::shared_ptr<Node> const& ip_changed)
    {
        // Keeps addresses only: a stored shared pointer would extend the node's life, and the
        // material test expects a watched node to die on its last release.
        raises.push_back({&i_sender, ip_changed.get()});
    }

    std::vector<Raise> raises;

private:
    vek::EventListener<Recorder> m_listener;
};

// root > middle > low > {geometry, cloud}, middle > volume, every event recorded.
struct Scene
{
    std::shared_ptr<Subtree> root = Subtree::Create();
    std::shared_ptr<Subtree> middle = Subtree::Create();
    std::shared_ptr<Subtree> low = Subtree::Create();
    std::shared_ptr<Geometry> geometry = Geometry::Create(UnitBoxSource(), UnitBoxSource());
    std::shared_ptr<PointCloud> cloud = PointCloud::Create(std::make_shared<TestPointCloudSource>());
    std::shared_ptr<Volume> volume = MakeVolume();
    std::shared_ptr<UserClipPlanes> planes = UserClipPlanes::Create();
    std::shared_ptr<vek::MaterialDescription> material = vek::PhongMaterialDescription::Create();
    std::shared_ptr<vek::HighlightGroupDescription> group =
        vek::HighlightGroupDescription::Create(vek::Color(1, 0, 0, 1), 3);
    // Declared last, so it is destroyed before the nodes it listens to.
    Recorder recorder;

    // Setting up parents, transform, planes, material and group makes changes of its own, so the
    // recorder starts watching at the very end and a new scene has an empty list.
    Scene()
    {
        middle->SetParent(root);
        low->SetParent(middle);
        geometry->SetParent(low);
        cloud->SetParent(low);
        volume->SetParent(middle);
        geometry->SetTransform(Matrix<float>::Translate(1, 2, 3));
        geometry->SetUserClipPlanes(planes);
        geometry->SetMaterialDescription(material);
        geometry->AddToHighlightGroup(group);
        for (Node* p_node : std::initializer_list<Node*>{root.get(), middle.get(), low.get(), geometry.get(),
                                                         cloud.get(), volume.get()})
            recorder.Watch(*p_node);
    }

    // One change of the node: a raise on it and on each of its ancestors, all carrying it.
    std::vector<Raise> Climb(Node const& i_changed, Node const& i_from) const
    {
        std::vector<Raise> raises;
        // For geometry this gives four raises: on geometry, low, middle and root, in that order,
        // each carrying geometry.
        for (Node const* p_node = &i_from; p_node; p_node = p_node->GetParent().get())
            raises.push_back({p_node, &i_changed});
        return raises;
    }
    std::vector<Raise> Climb(Node const& i_changed) const { return Climb(i_changed, i_changed); }
};

std::vector<Raise> Twice(std::vector<Raise> i_raises)
{
    std::vector<Raise> twice = i_raises;
    // With low as the changed node, the three raises on low, middle and root become six.
    twice.insert(twice.end(), i_raises.begin(), i_raises.end());
    return twice;
}

TEST(SceneGraph, WhatRaisesTheVisualsChangedEvent)
{
    struct Case
    {
        char const* operation;
        std::function<void(Scene&)> change;
        // Evaluated after the change, so the walk up the parents follows the tree as the change
        // left it.
        std::function<std::vector<Raise>(Scene const&)> expected;
    };
    auto const nothing = [](Scene const&) { return std::vector<Raise>(); };
    auto const onGeometry = [](Scene const& s) { return s.Climb(*s.geometry); };
    auto const onVolume = [](Scene const& s) { return s.Climb(*s.volume); };
    // Three kinds of setter mix here: some ignore the value they already hold, others raise even
    // then, and a few raise nothing at all. Altering a setter's check for an unchanged value
    // alters its row.
    Case const cases[] = {
        {"SetTransform with the node's own matrix",
         [](Scene& s) { s.geometry->SetTransform(s.geometry->GetTransform()); }, nothing},
        {"SetTransform with an unmodified copy",
         [](Scene& s) {
             // An unmodified copy counts as the same matrix, while the next row's separately built
             // one raises though its values are equal. The setter therefore does not go by the
             // elements alone.
             Matrix<float> const copy = s.geometry->GetTransform();
             s.geometry->SetTransform(copy);
         },
         nothing},
        {"SetTransform with an equal matrix built separately",
         [](Scene& s) { s.geometry->SetTransform(Matrix<float>::Translate(1, 2, 3)); }, onGeometry},
        {"SetUserClipPlanes with the current planes", [](Scene& s) { s.geometry->SetUserClipPlanes(s.planes); },
         nothing},
        {"SetUserClipPlanes with other planes",
         [](Scene& s) { s.geometry->SetUserClipPlanes(UserClipPlanes::Create()); }, onGeometry},
        {"SetUserClipPlanes with null", [](Scene& s) { s.geometry->SetUserClipPlanes(nullptr); }, onGeometry},
        {"change of the node's clip planes", [](Scene& s) { s.planes->Add(Plane<float>(0, 0, 1, 0)); }, onGeometry},
        {"change of clip planes the node no longer holds",
         [](Scene& s) {
             s.geometry->SetUserClipPlanes(nullptr);
             // Dropping the planes is itself a change and raises; clearing leaves only what the
             // old planes cause afterwards, which must be nothing.
             s.recorder.raises.clear();
             s.planes->RaiseClipPlanesChanged();
         },
         nothing},
        {"AddChild of a child twice",
         [](Scene& s) {
             // geometry is a child already, so the list stays as it is, but each call still raises
             // with low as the carried node: three raises, twice.
             s.low->AddChild(s.geometry);
             s.low->AddChild(s.geometry);
         },
         [](Scene const& s) { return Twice(s.Climb(*s.low)); }},
        {"RemoveChild of a node that is not a child", [](Scene& s) { s.low->RemoveChild(s.volume); },
         [](Scene const& s) { return s.Climb(*s.low); }},
        {"SetParent to the current parent", [](Scene& s) { s.geometry->SetParent(s.low); }, nothing},
        {"SetParent(nullptr)", [](Scene& s) { s.low->SetParent(nullptr); },
         [](Scene const& s) { return s.Climb(*s.middle); }},
        {"SetParent to another subtree", [](Scene& s) { s.geometry->SetParent(s.middle); },
         [](Scene const& s) {
             // The old parent reports first, then the new one. low gives three raises (low,
             // middle, root) and middle two (middle, root), five in all, and none of them carries
             // geometry itself.
             std::vector<Raise> raises = s.Climb(*s.low);
             std::vector<Raise> const added = s.Climb(*s.middle);
             raises.insert(raises.end(), added.begin(), added.end());
             return raises;
         }},
        {"SetGeometrySource with the same source",
         [](Scene& s) { s.geometry->SetGeometrySource(s.geometry->GetGeometrySource()); }, onGeometry},
        {"SetMaterialDescription with the current material",
         [](Scene& s) { s.geometry->SetMaterialDescription(s.material); }, nothing},
        {"SetMaterialDescription with another material",
         [](Scene& s) { s.geometry->SetMaterialDescription(vek::PhongMaterialDescription::Create()); }, onGeometry},
        {"SetBackfaceMaterialDescription with another material",
         [](Scene& s) { s.geometry->SetBackfaceMaterialDescription(s.material); }, onGeometry},
        {"SetBackfaceMaterialDescription with the current (null) material",
         [](Scene& s) { s.geometry->SetBackfaceMaterialDescription(nullptr); }, nothing},
        {"change of the node's material", [](Scene& s) { s.material->SetOpacity(0.5f); }, onGeometry},
        {"change of a material the node no longer holds",
         [](Scene& s) {
             s.geometry->SetMaterialDescription(nullptr);
             s.recorder.raises.clear();
             s.material->SetOpacity(0.5f);
         },
         nothing},
        {"AddToHighlightGroup with a group already held", [](Scene& s) { s.geometry->AddToHighlightGroup(s.group); },
         onGeometry},
        {"RemoveFromHighlightGroup with a group not held",
         [](Scene& s) {
             // Built with the same arguments as the scene's group but a different object: groups
             // are matched by identity, so nothing is removed and nothing raised.
             s.geometry->RemoveFromHighlightGroup(vek::HighlightGroupDescription::Create(vek::Color(1, 0, 0, 1), 3));
         },
         nothing},
        {"RemoveFromHighlightGroup with a held group", [](Scene& s) { s.geometry->RemoveFromHighlightGroup(s.group); },
         onGeometry},
        {"Volume::SetRaycastMode", [](Scene& s) { s.volume->SetRaycastMode(nullptr); }, onVolume},
        {"Volume::SetBoundingGeometry",
         [](Scene& s) { s.volume->SetBoundingGeometry(s.volume->GetBoundingGeometry()); }, onVolume},
        {"SetPickingGeometry, SetPickingPriority and the point-cloud setters",
         [](Scene& s) {
             // The picking geometry and priority are not among the visuals this event reports, and
             // the two point-cloud setters raise nothing either, even when the value really
             // changes.
             s.geometry->SetPickingGeometry(nullptr);
             s.geometry->SetPickingPriority(PickingPriority::Highest);
             s.cloud->SetPointCloudGeometrySource(nullptr);
             s.cloud->SetMaterialDescription(s.material);
         },
         nothing},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.operation);
        Scene scene;
        c.change(scene);
        std::vector<Raise> const expected = c.expected(scene);
        // A wrong count ends the whole test, since ASSERT_EQ returns from it; a list with the
        // right count but wrong contents lets the remaining rows run.
        ASSERT_EQ(expected.size(), scene.recorder.raises.size());
        EXPECT_TRUE(expected == scene.recorder.raises);
    }
}

TEST(SceneGraph, TreeKeepsChildrenInOrderWithoutDuplicates)
{
    Scene scene;
    std::vector<std::shared_ptr<Node>> const expected{scene.geometry, scene.cloud};
    EXPECT_EQ(expected, std::vector<std::shared_ptr<Node>>(scene.low->begin(), scene.low->end()));
    // Adding geometry again by either route neither duplicates it nor moves it behind cloud.
    scene.geometry->SetParent(scene.low);
    scene.low->AddChild(scene.geometry);
    EXPECT_EQ(expected, std::vector<std::shared_ptr<Node>>(scene.low->begin(), scene.low->end()));

    scene.low->SetParent(nullptr);
    EXPECT_EQ(nullptr, scene.low->GetParent());
    EXPECT_EQ(std::vector<std::shared_ptr<Node>>{scene.volume},
              std::vector<std::shared_ptr<Node>>(scene.middle->begin(), scene.middle->end()));

    // Children outlive a released parent when held elsewhere, and lose it.
    scene.middle.reset();
    // The root's child list still owns middle after the first reset, so the root must go as well
    // before volume loses its parent. The null parent then shows that a child does not own its
    // parent.
    scene.root.reset();
    EXPECT_EQ(nullptr, scene.volume->GetParent());
}

TEST(SceneGraph, NewNodesHaveTheDefaults)
{
    std::shared_ptr<Geometry> const p_geometry = Geometry::Create(nullptr, nullptr);
    std::shared_ptr<Subtree> const p_subtree = Subtree::Create();
    for (Node const* p_node : {static_cast<Node const*>(p_geometry.get()), static_cast<Node const*>(p_subtree.get())}) {
        EXPECT_TRUE(p_node->GetTransform().IsKnownIdentity());
        EXPECT_EQ(nullptr, p_node->GetParent());
        EXPECT_EQ(nullptr, p_node->GetUserClipPlanes());
    }
    EXPECT_EQ(PickingPriority::Default, p_geometry->GetPickingPriority());
    // Pins the numeric value as well as the name, so renumbering the enumeration fails here.
    EXPECT_EQ(1, static_cast<int>(p_geometry->GetPickingPriority()));
    EXPECT_EQ(nullptr, p_geometry->GetMaterialDescription());
    EXPECT_EQ(nullptr, p_geometry->GetBackfaceMaterialDescription());
    EXPECT_FALSE(p_geometry->IsPartOfAnyHighlightGroup());
    EXPECT_EQ(p_subtree->begin(), p_subtree->end());
    EXPECT_EQ(nullptr, PointCloud::Create(nullptr)->GetMaterialDescription());
    EXPECT_EQ(nullptr, MakeVolume()->GetRaycastMode());
}

// Compares origin and size axis by axis with float tolerance; the streamed axis number tells which
// one failed.
void ExpectBox(Point<float, 3> const& i_origin, Vector<float, 3> const& i_size, Rect<float, 3> const& i_box)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_FLOAT_EQ(i_origin[axis], i_box.GetOrigin()[axis]) << axis;
        EXPECT_FLOAT_EQ(i_size[axis], i_box.GetExtent()[axis]) << axis;
    }
}

TEST(SceneGraph, BoundsInTheNodesOwnCoordinates)
{
    Point<float, 3> const origin(0, 0, 0);
    // An empty box is told by the size -1 on each axis. A size of 0 is something else, a flat box,
    // which the volume part below uses.
    Vector<float, 3> const emptySize(-1, -1, -1);

    std::shared_ptr<Subtree> const p_subtree = Subtree::Create();
    ExpectBox(origin, emptySize, p_subtree->GetBounds());
    // Picking geometry does not count for bounds: with it alone the geometry stays empty, and
    // adding that geometry to the subtree leaves the subtree empty too.
    std::shared_ptr<Geometry> const p_pickingOnly = Geometry::Create(nullptr, UnitBoxSource());
    ExpectBox(origin, emptySize, p_pickingOnly->GetBounds());
    p_pickingOnly->SetParent(p_subtree);
    ExpectBox(origin, emptySize, p_subtree->GetBounds());

    std::shared_ptr<Geometry> const p_box = Geometry::Create(UnitBoxSource(), nullptr);
    p_box->SetTransform(Matrix<float>::Translate(10, 0, 0));
    // The child's transform is applied before its box joins: the unit box moves by 10 along the
    // first axis, to origin (10, 0, 0), and keeps its size.
    p_box->SetParent(p_subtree);
    ExpectBox(Point<float, 3>(10, 0, 0), Vector<float, 3>(1, 1, 1), p_subtree->GetBounds());
    // The subtree's own transform is not part of its bounds.
    p_subtree->SetTransform(Matrix<float>::Scale(3));
    ExpectBox(Point<float, 3>(10, 0, 0), Vector<float, 3>(1, 1, 1), p_subtree->GetBounds());

    std::shared_ptr<PointCloud> const p_cloud = PointCloud::Create(std::make_shared<TestPointCloudSource>());
    p_cloud->SetTransform(Matrix<float>::Scale(2));
    p_cloud->SetParent(p_subtree);
    // Scaled by 2, the cloud's box runs from (2, 4, 6) to (10, 14, 18); the unit box runs from
    // (10, 0, 0) to (11, 1, 1). Together they span (2, 0, 0) to (11, 14, 18), which gives the size
    // (9, 14, 18).
    ExpectBox(Point<float, 3>(2, 0, 0), Vector<float, 3>(9, 14, 18), p_subtree->GetBounds());
    ExpectBox(origin, emptySize, PointCloud::Create(nullptr)->GetBounds());

    auto const p_hull = std::make_shared<TestGeometrySource>();
    p_hull->bounds = Rect<float, 3>(Point<float, 3>(1, 1, 1), Vector<float, 3>(2, 2, 2));
    Rect<float, 3> const flat(Point<float, 3>(0, 0, 0), Vector<float, 3>(0, 0, 0));
    // A flat box passes the check for emptiness, so creation succeeds. The two boxes differ so
    // that the checks can tell them apart: GetBounds follows the hull and GetFullVolumeBounds the
    // box passed in.
    std::shared_ptr<Volume> const p_volume = Volume::Create(std::make_shared<TestVolumeSource>(), flat, p_hull);
    ExpectBox(Point<float, 3>(1, 1, 1), Vector<float, 3>(2, 2, 2), p_volume->GetBounds());
    ExpectBox(origin, Vector<float, 3>(0, 0, 0), p_volume->GetFullVolumeBounds());
    EXPECT_FALSE(p_volume->GetVolumeTexture().UseMipmapping());
    EXPECT_NE(nullptr, p_volume->GetVolumeTexture().GetVolumeSource());
}

TEST(SceneGraph, FailuresInTheirOrder)
{
    auto const source = std::make_shared<TestVolumeSource>();
    // One negative extent is enough for the box to count as empty.
    Rect<float, 3> const negative(Point<float, 3>(0, 0, 0), Vector<float, 3>(1, -1, 1));
    std::shared_ptr<Subtree> const p_subtree = Subtree::Create();
    std::shared_ptr<Volume> const p_volume = MakeVolume();
    auto const p_hull = p_volume->GetBoundingGeometry();
    // The three Volume::Create rows correct one argument at a time, so each message shows which
    // check comes next: source, then bounds, then bounding geometry.
    struct
    {
        char const* expected;
        std::function<void()> action;
    } const cases[] = {
        {"ip_new_child cannot be null", [&] { p_subtree->AddChild(nullptr); }},
        {"ip_child cannot be null", [&] { p_subtree->RemoveChild(nullptr); }},
        {"ip_volume_source can't be a nullptr", [&] { Volume::Create(nullptr, negative, nullptr); }},
        {"i_bounds can't be empty", [&] { Volume::Create(source, negative, nullptr); }},
        {"ip_bounding_geometry can't be a nullptr", [&] { Volume::Create(source, UnitBox(), nullptr); }},
        {"ip_bounding_geometry can't be a nullptr", [&] { p_volume->SetBoundingGeometry(nullptr); }},
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.expected, MessageOf<std::invalid_argument>(c.action));
    // The refused SetBoundingGeometry(nullptr) must leave the old hull in place, so the check has
    // to come before the assignment.
    EXPECT_EQ(p_hull, p_volume->GetBoundingGeometry());
}

// A node made without Create: nothing owns it, so it has no shared pointer to hand on.
struct UnownedSubtree : Subtree
{
};

TEST(SceneGraph, ChangesOfANodeNoSharedPointerOwnsThrow)
{
    // Lives on the stack, so no shared pointer manages it, and asking for the one that the event
    // carries throws std::bad_weak_ptr.
    UnownedSubtree node;
    std::shared_ptr<Subtree> const p_parent = Subtree::Create();
    EXPECT_THROW(node.SetTransform(Matrix<float>::Translate(1, 0, 0)), std::bad_weak_ptr);
    // The throw must leave no half-made link: the checks below find no child in the parent and no
    // parent in the node.
    EXPECT_THROW(node.SetParent(p_parent), std::bad_weak_ptr);
    EXPECT_EQ(p_parent->begin(), p_parent->end());
    EXPECT_EQ(nullptr, node.GetParent());
}

TEST(SceneGraph, MaterialSubscriptions)
{
    auto const p_shared = vek::PhongMaterialDescription::Create();
    auto const p_other = vek::PhongMaterialDescription::Create();
    std::shared_ptr<Geometry> p_geometry = Geometry::Create(nullptr, nullptr);
    Recorder recorder;
    recorder.Watch(*p_geometry);

    // One material on both sides: one raise per change.
    p_geometry->SetMaterialDescription(p_shared);
    p_geometry->SetBackfaceMaterialDescription(p_shared);
    recorder.raises.clear();
    p_shared->SetOpacity(0.5f);
    EXPECT_EQ(1u, recorder.raises.size());

    // Still used at the back, still followed; the replaced front material no longer raises.
    p_geometry->SetMaterialDescription(p_other);
    // From here neither side holds p_shared, so its next change must raise nothing.
    p_geometry->SetBackfaceMaterialDescription(p_other);
    recorder.raises.clear();
    p_shared->SetOpacity(0.25f);
    EXPECT_EQ(0u, recorder.raises.size());
    p_geometry->SetBackfaceMaterialDescription(p_shared);
    p_geometry->SetMaterialDescription(p_shared);
    // Takes p_shared off the back while the front still holds it. The geometry has to keep
    // following it, so a setter may end the subscription just when neither side uses the material
    // any longer.
    p_geometry->SetBackfaceMaterialDescription(p_other);
    recorder.raises.clear();
    p_shared->SetOpacity(0.75f);
    EXPECT_EQ(1u, recorder.raises.size());

    // A dead node's handlers are found dead at the next raise; nothing reaches the node.
    std::weak_ptr<Geometry> const p_dead = p_geometry;
    // The last owner goes while both materials still exist, p_shared from the front and p_other
    // from the back; changing each of them then exercises what is left of both subscriptions.
    p_geometry.reset();
    EXPECT_TRUE(p_dead.expired());
    p_shared->SetOpacity(0.1f);
    p_other->SetOpacity(0.1f);
}

// Appends one letter per visit, so the string records both the types and their order. Volume has
// no override here and goes to the Visit inherited from IVisitor; the using declaration keeps such
// overloads visible beside the ones declared in this class.
class CountingVisitor : public vek::treequencer::IVisitor
{
public:
    void Visit(Subtree&) override { visits += "S"; }
    void Visit(Geometry&) override { visits += "G"; }
    void Visit(PointCloud&) override { visits += "P"; }
    using IVisitor::Visit;

    std::string visits;
};

TEST(SceneGraph, NodesCallTheVisitOfTheirType)
{
    Scene scene;
    CountingVisitor visitor;
    for (Node* p_node :
         std::initializer_list<Node*>{scene.root.get(), scene.geometry.get(), scene.cloud.get(), scene.volume.get()})
        p_node->Accept(visitor);
    // Four nodes accept the visitor, but the volume adds no letter.
    EXPECT_EQ("SGP", visitor.visits);
}

TEST(WorldSpaceRecords, VolumeCopiesShareTheNode)
{
    std::shared_ptr<Volume const> const p_volume = MakeVolume();
    vek::WorldSpaceVolume const record(p_volume, Matrix<float>::Translate(0, 0, 5));
    // The copy must point to the same volume object and not to a duplicate of it, which is why the
    // pointers are compared.
    vek::WorldSpaceVolume const copy = record;
    EXPECT_EQ(p_volume, copy.GetVolume());
    EXPECT_EQ(record.GetWorldTransform().GetMatrix(), copy.GetWorldTransform().GetMatrix());
}

} // namespace
