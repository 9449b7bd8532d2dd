/*
 * Renders small scenes through a GL device and checks which node each pixel of the resulting
 * picking map names and at what depth. A test builds quads, hangs them under a Subtree and passes
 * the root with a view and a picking projection to the fixture's one picker, which returns an
 * ObjectPickingMap to query by pixel. The same picker serves several picks within some tests, so
 * ids, clip planes or transforms left over from one pick would show up in the next. Tests that end
 * with the balance check also prove that the device states the picker pushed were popped.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/RectPixels.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/ObjectPickingMap.h"
#include "vek/gfx/scenegraph/PickingPriority.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfx/treequencer/GraphicalScenePicker.h"

#include "CurrentEglDeviceTest.h"
#include "MessageOf.h"
#include "testsupport/DefaultLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vek;
using scenegraph::Geometry;
using scenegraph::Node;
using scenegraph::ObjectPickingMap;
using scenegraph::PickingPriority;
using scenegraph::Subtree;
using treequencer::GraphicalScenePicker;
using VekGfxTests::MessageOf;

// A 64 x 64 view of the world box [-2, 2]^3 looking down -z; picks take the 16 x 16 rectangle at the view's
// centre.
class GraphicalScenePickerGLTest : public VekGfxTests::CurrentEglDeviceTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first because the two objects below are created from its
        // mp_device.
        CurrentEglDeviceTest::SetUp();
        mp_context = RenderContext::Create(mp_device, ResourceLibrary::Create(mp_device));
        mp_picker = std::make_unique<GraphicalScenePicker>(mp_context);
    }
    void TearDown() override
    {
        // Release runs in the reverse order of creation: the picker, then the context it was
        // given, then the device both rest on.
        mp_picker.reset();
        mp_context.reset();
        CurrentEglDeviceTest::TearDown();
    }

    // The quad over [x0, x1] x [y0, y1] with z = z0 + slope_x * x + slope_y * y.
    static std::shared_ptr<IGeometrySource> Quad(float i_x0, float i_y0, float i_x1, float i_y1, float i_z0,
                                                 float i_slope_x = 0.0f, float i_slope_y = 0.0f)
    {
        // The slopes count from x = 0 and y = 0, not from a corner of the quad: with z0 = 0.3 and
        // slopes 0.2 and 0.1 the corner (2, 2) gets z = 0.3 + 0.4 + 0.2 = 0.9.
        auto const at = [&](float i_x, float i_y) {
            return Point<float, 3>(i_x, i_y, i_z0 + i_slope_x * i_x + i_slope_y * i_y);
        };
        // With x0 < x1 and y0 < y1 the corners run counter-clockwise as seen from +z, the side the
        // view looks from, and the texture coordinates span 0 to 1.
        return QuadTriangleSource::Create({at(i_x0, i_y0), 0.0f, 0.0f}, {at(i_x1, i_y0), 1.0f, 0.0f},
                                          {at(i_x1, i_y1), 1.0f, 1.0f}, {at(i_x0, i_y1), 0.0f, 1.0f});
    }

    // A node drawn and picked through the same quad.
    static std::shared_ptr<Geometry> Pickable(std::shared_ptr<IGeometrySource> const& ip_quad,
                                              PickingPriority i_priority = PickingPriority::Default)
    {
        // The first source is the one that is drawn, the second the one that is picked. Culling
        // goes by the first, which is why the test of culled nodes can pass null there.
        auto node = Geometry::Create(ip_quad, ip_quad);
        node->SetPickingPriority(i_priority);
        return node;
    }

    // Children are attached in the given order, which tests use to vary the drawing order. The
    // root keeps them alive, so a caller may pass a node it holds no other pointer to, and a node
    // that sat under an earlier root may be passed again.
    static std::shared_ptr<Subtree> Root(std::vector<std::shared_ptr<Node>> const& i_children)
    {
        auto root = Subtree::Create();
        for (auto const& p_child : i_children)
            p_child->SetParent(root);
        return root;
    }

    // The 16 x 16 resolution has to equal the size of the rectangle in PickingProjection, so that
    // one pixel of the map is one pixel of the view. Without i_view the eye space is the world.
    std::shared_ptr<ObjectPickingMap> Pick(Node& io_root, Matrix<float> const& i_view = Matrix<float>())
    {
        return mp_picker->CreatePickingMap(io_root, i_view, PickingProjection(), SizePixels(16, 16));
    }

    // The rectangle takes 16 of the view's 64 pixels, a quarter of its four world units, so x and
    // y in [-0.5, 0.5] are stretched over the whole clip space.
    static Matrix<float> PickingProjection()
    {
        return GraphicalScenePicker::GetPickingProjection(c_projection, SizePixels(64, 64), RectPixels(24, 24, 16, 16));
    }

    // Each depth is the number of values pushed and not yet popped. It has to be zero after a
    // successful pick and equally after one that threw.
    void ExpectDeviceStateBalanced()
    {
        EXPECT_EQ(0u, mp_device->FrameBuffers.GetDepth());
        EXPECT_EQ(0u, mp_state->DepthTest.GetDepth());
        EXPECT_EQ(0u, mp_state->DepthRange.GetDepth());
    }

    static Matrix<float> const c_projection;
    std::shared_ptr<RenderContext> mp_context;
    std::unique_ptr<GraphicalScenePicker> mp_picker;
};

// The negative z factor makes larger world z nearer: z = 1 becomes -0.5 and z = -1 becomes 0.5 in
// clip space.
Matrix<float> const GraphicalScenePickerGLTest::c_projection = Matrix<float>::Scale(0.5f, 0.5f, -0.5f);

TEST_F(GraphicalScenePickerGLTest, HigherPriorityWinsWhateverItsDepthAndEqualOnesTakeTheNearer)
{
    struct Case
    {
        PickingPriority nearPriority;
        PickingPriority farPriority;
        bool nearWins;
    };
    // In the first two rows the farther quad has to win by priority alone, in the equal rows the
    // depth decides, and in the last row priority and depth agree.
    Case const cases[] = {
        {PickingPriority::Default, PickingPriority::High, false},
        {PickingPriority::Lowest, PickingPriority::Highest, false},
        {PickingPriority::Default, PickingPriority::Default, true},
        {PickingPriority::Highest, PickingPriority::Highest, true},
        {PickingPriority::High, PickingPriority::Lowest, true},
    };
    for (Case const& c : cases) {
        // Both quads cover the whole picking rectangle and differ only in z and priority, so every
        // pixel is contested.
        auto const nearNode = Pickable(Quad(-1.0f, -1.0f, 1.0f, 1.0f, 1.0f), c.nearPriority);
        auto const farNode = Pickable(Quad(-1.0f, -1.0f, 1.0f, 1.0f, -1.0f), c.farPriority);
        // Both orders are tried because a result that depended on which quad is drawn last would
        // be right in one of them by chance.
        for (bool const nearFirst : {true, false}) {
            auto const root = nearFirst ? Root({nearNode, farNode}) : Root({farNode, nearNode});
            auto const map = Pick(*root);
            std::shared_ptr<Node> const expected = c.nearWins ? nearNode : farNode;
            EXPECT_EQ(expected, map->GetObject(8, 8, 0)) << int(c.nearPriority) << ' ' << int(c.farPriority);
            EXPECT_EQ(expected, map->GetObject(8, 8, 5));
        }
    }
    ExpectDeviceStateBalanced();
}

TEST_F(GraphicalScenePickerGLTest, EmptySceneIsBackgroundAtFullDepthEverywhere)
{
    auto const root = Subtree::Create();
    auto const map = Pick(*root);
    ASSERT_EQ(SizePixels(16, 16), map->GetSize());
    for (unsigned long y = 0; y < 16; ++y)
        for (unsigned long x = 0; x < 16; ++x) {
            EXPECT_EQ(nullptr, map->GetObject(x, y, 0));
            // The pointer goes in non-null, so the null checked below proves that the call
            // overwrote it rather than left it alone.
            std::shared_ptr<Node> node = root;
            EXPECT_EQ(1.0f, map->GetPointOnObject(node, x, y)[2]);
            EXPECT_EQ(nullptr, node);
        }
}

TEST_F(GraphicalScenePickerGLTest, CulledNodesTakeNoIdAndAreNeverPicked)
{
    // No drawn source: empty bounds, so culled although its picking quad covers the rectangle.
    auto const undrawn = Geometry::Create(nullptr, Quad(-1.0f, -1.0f, 1.0f, 1.0f, 1.0f));
    // Outside the rectangle, which shows only [-0.5, 0.5]^2.
    auto const aside = Pickable(Quad(1.0f, 1.0f, 1.5f, 1.5f, 1.0f));
    // This quad covers only the lower half and lies at z = -1, behind the undrawn one at z = 1,
    // which would win every pixel if it were rendered.
    auto const visible = Pickable(Quad(-1.0f, -1.0f, 1.0f, 0.0f, -1.0f));
    auto const root = Root({undrawn, aside, visible});
    auto const map = Pick(*root);
    // The visible node is the third child and still gets id 1: ids are handed out only to nodes
    // that survive culling.
    EXPECT_EQ(visible, map->GetObjectForId(1));
    EXPECT_EQ(nullptr, map->GetObjectForId(2));
    // Rows count from the top. The centre of row 12 is at y = 0.5 - 12.5 / 16 = -0.28, on the
    // visible quad; that of row 3 is at 0.28, where only the culled quad would be.
    EXPECT_EQ(visible, map->GetObject(8, 12, 0));
    EXPECT_EQ(nullptr, map->GetObject(8, 3, 0));
}

TEST_F(GraphicalScenePickerGLTest, ClipPlanesOfACulledNodeDoNotReachTheNextNode)
{
    // Keeps only x >= 100: clips away everything it applies to.
    Plane<float> const everything(1.0f, 0.0f, 0.0f, -100.0f);
    // The quad lies outside the picking rectangle and is culled, while its plane would erase
    // whatever it leaked to.
    auto const culled = Pickable(Quad(1.0f, 1.0f, 1.5f, 1.5f, 1.0f));
    culled->SetUserClipPlanes(UserClipPlanes::Create(everything));
    auto const visible = Pickable(Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f));
    auto const root = Root({culled, visible});
    EXPECT_EQ(visible, Pick(*root)->GetObject(8, 8, 0));

    // This is the counter-check: without it, the expectation above would also hold if clip planes
    // had no effect at all.
    visible->SetUserClipPlanes(UserClipPlanes::Create(everything));
    EXPECT_EQ(nullptr, Pick(*root)->GetObject(8, 8, 0)) << "the plane clips where it applies";
    visible->SetUserClipPlanes(nullptr);
    // Planes of a subtree apply to its children, and end with it.
    auto const clipped = Root({Pickable(Quad(-1.0f, -1.0f, 1.0f, 1.0f, 1.0f))});
    // The child at z = 1 lies in front of the visible quad at z = 0, so picking the visible one
    // proves both that the child was clipped and that the plane did not carry over to its sibling.
    clipped->SetUserClipPlanes(UserClipPlanes::Create(everything));
    auto const twoLevels = Root({clipped, visible});
    EXPECT_EQ(visible, Pick(*twoLevels)->GetObject(8, 8, 0));
}

// A plane through the middle of a node cuts it where the plane lies in the world, whatever the view: the picked
// columns start at the plane's own column (the 16 columns show eye x in [-0.5, 0.5], 1/16 each).
TEST_F(GraphicalScenePickerGLTest, AClipPlaneThroughANodeCutsItWhereThePlaneLiesInTheWorld)
{
    // Keeps world x >= 0.25.
    Plane<float> const half(1.0f, 0.0f, 0.0f, -0.25f);
    auto const node = Pickable(Quad(-2.0f, -2.0f, 2.0f, 2.0f, 0.0f));
    node->SetUserClipPlanes(UserClipPlanes::Create(half));
    auto const root = Root({node});
    // The plane sits at eye x = 0.25 + shift. Shift 0 puts it at the start of column (0.25 + 0.5)
    // * 16 = 12 and shift -0.125 at column 10. Shift 0.3 moves it to 0.55, right of the rectangle,
    // so no column may be picked.
    for (float const shift : {0.0f, -0.125f, 0.3f}) {
        SCOPED_TRACE(shift);
        auto const map = Pick(*root, Matrix<float>::Translate(shift, 0.0f, 0.0f));
        for (unsigned long column = 0; column < 16; ++column) {
            // The column's centre is computed in eye space and the view's shift is then subtracted
            // to get back to the world, where the plane is given.
            float const worldX = -0.5f + (float(column) + 0.5f) / 16.0f - shift;
            // Half a column is 1/32. A centre closer to the plane than that is left out, since
            // rounding could put it on either side.
            if (std::abs(worldX - 0.25f) < 1.0f / 32.0f)
                continue;
            EXPECT_EQ(worldX > 0.25f ? node : nullptr, map->GetObject(column, 8, 0)) << "column " << column;
        }
    }
}

TEST_F(GraphicalScenePickerGLTest, PointOnObjectUnprojectsToTheDrawnWorldPoint)
{
    // z = 0.3 + 0.2 x + 0.1 y in the node's coordinates, moved by the node's and the view's transforms.
    auto const node = Pickable(Quad(-2.0f, -2.0f, 2.0f, 2.0f, 0.3f, 0.2f, 0.1f));
    Vector<float, 3> const offset(0.25f, -0.5f, 0.1f);
    node->SetTransform(Matrix<float>::Translate(offset));
    auto const root = Root({node});
    Matrix<float> const view = Matrix<float>::Translate(0.1f, 0.2f, -0.3f);
    auto const map = Pick(*root, view);
    // The map gives points in the clip space of the picking rectangle, so the inverse has to
    // contain the same picking projection and view that the pick used.
    Matrix<float> const unproject = (PickingProjection() * view).GetInverse();
    Matrix<float> const unprojectView = (c_projection * view).GetInverse();
    // The sampled pixels are (0, 15), (5, 13), (8, 11) and (15, 8). They are not symmetric, so
    // swapped axes or flipped rows would be noticed.
    for (unsigned long const pixel : {0ul, 5ul, 8ul, 15ul}) {
        unsigned long const x = pixel;
        unsigned long const y = 15 - pixel / 2;
        std::shared_ptr<Node> picked;
        Point<float, 3> const world = unproject * map->GetPointOnObject(picked, x, y);
        EXPECT_EQ(node, picked);
        // The pixel's centre in the whole view, through the view's own projection.
        float const viewX = 2.0f * (24.0f + static_cast<float>(x) + 0.5f) / 64.0f - 1.0f;
        // Rows count downwards while clip y points up, hence the reversed sign: row 15 gives 1 - 2
        // * 39.5 / 64 = -0.234.
        float const viewY = 1.0f - 2.0f * (24.0f + static_cast<float>(y) + 0.5f) / 64.0f;
        // Any depth would do here, because neither the projection nor the view has perspective and
        // x and y do not depend on z.
        Point<float, 3> const ray = unprojectView * Point<float, 3>(viewX, viewY, 0.0f);
        EXPECT_NEAR(ray[0], world[0], 1e-3) << x << ' ' << y;
        EXPECT_NEAR(ray[1], world[1], 1e-3) << x << ' ' << y;
        // The plane equation holds in the node's own coordinates, so its translation is taken off
        // x and y first and its z part is added to the result.
        float const localX = world[0] - offset[0];
        float const localY = world[1] - offset[1];
        EXPECT_NEAR(0.3f + 0.2f * localX + 0.1f * localY + offset[2], world[2], 1e-3) << x << ' ' << y;
    }
}

TEST_F(GraphicalScenePickerGLTest, NodesAfterThe255thAreLeftOutWithOneWarning)
{
    // A 20 x 20 view whose world units are its pixels, y downwards; node k covers the centre of pixel k only.
    Matrix<float> const projection =
        Matrix<float>::Scale(0.1f, -0.1f, -0.5f) * Matrix<float>::Translate(-10.0f, -10.0f, 0.0f);
    std::vector<std::shared_ptr<Node>> nodes;
    for (unsigned long k = 0; k < 300; ++k) {
        // Nodes fill the view row by row: node 254, the last to get an id, lands in column 14 of
        // row 12.
        auto const x = static_cast<float>(k % 20);
        auto const y = static_cast<float>(k / 20);
        nodes.push_back(Pickable(Quad(x + 0.2f, y + 0.2f, x + 0.8f, y + 0.8f, 0.0f)));
    }
    auto const root = Root(nodes);
    // The capture has to exist before the pick, or the warning would go elsewhere.
    TestSupport::DefaultLogCapture log;
    auto const map = mp_picker->CreatePickingMap(
        *root, Matrix<float>(),
        GraphicalScenePicker::GetPickingProjection(projection, SizePixels(20, 20), RectPixels(0, 0, 20, 20)),
        SizePixels(20, 20));
    for (unsigned long k = 0; k < 300; ++k)
        EXPECT_EQ(k < 255 ? nodes[k] : nullptr, map->GetObject(k % 20, k / 20, 0)) << k;
    // Ids start at 1, so the node at index 254 holds the last one, 255.
    EXPECT_EQ(nodes[254], map->GetObjectForId(255));
    EXPECT_EQ(nullptr, map->GetObjectForId(256));
    // Other statements of the engine do not end their lines: count the warnings in the whole text.
    std::string const text = log.GetText();
    std::size_t warnings = 0;
    // Each search resumes one character past the last hit, so every occurrence is counted once.
    for (std::size_t at = text.find("WARNING: "); at != std::string::npos; at = text.find("WARNING: ", at + 1))
        ++warnings;
    EXPECT_EQ(1u, warnings);
    // 300 nodes less the 255 with an id leave 45.
    EXPECT_TRUE(log.Contains("WARNING: GraphicalScenePicker: 45 pickable nodes"));
    ExpectDeviceStateBalanced();
}

TEST_F(GraphicalScenePickerGLTest, FailedTraversalLeavesNothingToTheNextPick)
{
    Plane<float> const everything(1.0f, 0.0f, 0.0f, -100.0f);
    // The accepted priorities are 0 to 3. The cast makes a value that compiles but lets the pick
    // throw when it reaches this node.
    auto const bad = Pickable(Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f), static_cast<PickingPriority>(4));
    auto first = Pickable(Quad(-1.0f, -1.0f, 1.0f, 1.0f, -1.0f));
    // The good node precedes the bad one, and the planes and the two nested transforms set below
    // are in force when the walk fails, so there is something of each kind that could be left
    // behind.
    auto const inner = Root({first, bad});
    inner->SetTransform(Matrix<float>::Translate(0.0f, 0.0f, 0.5f));
    inner->SetUserClipPlanes(UserClipPlanes::Create(everything));
    auto failing = Root({inner});
    failing->SetTransform(Matrix<float>::Scale(0.9f));
    std::weak_ptr<Node> const stale = first;
    EXPECT_EQ("unexpected PickingPriority value", MessageOf<std::runtime_error>([&] { Pick(*failing); }));
    ExpectDeviceStateBalanced();

    // Taking the node out of its parent and dropping the local pointer removes the owners this
    // test knows of, so only a reference kept by the picker could hold it.
    first->SetParent(nullptr);
    first.reset();
    EXPECT_TRUE(stale.expired()) << "the picker keeps no node of the failed walk";
    auto const root = Root({Pickable(Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f))});
    auto const expected = *root->begin();
    auto const map = Pick(*root);
    EXPECT_EQ(expected, map->GetObjectForId(1)) << "ids start afresh";
    EXPECT_EQ(expected, map->GetObject(8, 8, 0)) << "neither planes nor transforms of the failed walk apply";
    std::shared_ptr<Node> picked;
    // A leftover transform would show here: z 0 moved by 0.5 and scaled by 0.9 is 0.45, which
    // projects to about -0.22 instead of 0.
    EXPECT_NEAR(0.0f, map->GetPointOnObject(picked, 8, 8)[2], 1e-2) << "z 0 lies halfway through its range";
}

} // namespace
