/*
 * Draws the same spheres twice and compares the two images pixel by pixel: once through the render
 * visitor, once by running each node's front and back materials by hand. Both paths begin with
 * StartFrame, so they share camera, clear colour and clear depth. Sample pixels then show which
 * side of a sphere is visible, so that two equally wrong images do not pass. Front and back
 * materials have clearly different colours for this purpose.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/MaterialDrawingProgramRun.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/treequencer/SimpleRenderVisitor.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"
#include "vek/math3d/Plane.h"

#include "testsupport/TestMeshes.h"

#include "IntegrationScene.h"
#include "PassTargetGLTest.h"
#include "TestLights.h"

#include <VekMesh3D/MeshNormals.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

// The pixel positions sampled in the first test are worked out for this side length.
constexpr unsigned long c_closedSurfacesSide = 96;

// Closed spheres under a perspective camera, drawn by the render visitor and, as a reference, by their material
// runs front faces first and back faces after, as every surface with a back material was drawn before.
class ClosedSurfacesGLTest : public VekGfxTests::PassTargetGLTest
{
protected:
    ClosedSurfacesGLTest() : PassTargetGLTest(c_closedSurfacesSide) {}

    void SetUp() override
    {
        PassTargetGLTest::SetUp();
        mp_lights = VekGfxTests::Lights(2);
        mp_root = scenegraph::Subtree::Create();
    }
    void TearDown() override
    {
        // Nodes and root are let go before the base class takes down its own set-up.
        m_nodes.clear();
        mp_root.reset();
        PassTargetGLTest::TearDown();
    }

    // A sphere of the radius around the centre, under a subtree that moves it there.
    std::shared_ptr<scenegraph::Geometry> AddSphere(float i_radius, Point<float, 3> const& i_centre,
                                                    std::shared_ptr<MaterialDescription> ip_front,
                                                    std::shared_ptr<MaterialDescription> ip_back)
    {
        auto const mesh = TestSupport::icosphere(i_radius, 3);
        std::shared_ptr<VINormals> const normals(CalculateAngleWeightedNormals(*mesh));
        auto const source = TriangleSourceFVMesh::Create(mesh, CreateRenderData(normals));
        // The node keeps its default transform. The position sits in the parent subtree, so both
        // ways of drawing have to combine the two transforms.
        auto const node = scenegraph::Geometry::Create(source, source);
        node->SetMaterialDescription(std::move(ip_front));
        node->SetBackfaceMaterialDescription(std::move(ip_back));
        auto const parent = scenegraph::Subtree::Create();
        parent->SetTransform(Matrix<float>::Translate(i_centre[0], i_centre[1], i_centre[2]));
        node->SetParent(parent);
        parent->SetParent(mp_root);
        // ReferenceFrame walks this list instead of the scene graph, so a sphere has to be in both
        // to appear in both images.
        m_nodes.push_back(node);
        return node;
    }

    void StartFrame()
    {
        float const near = 1.0f;
        float const far = 10.0f;
        // The values are listed column by column. A focal factor of 2 maps x = 0.5 at z = -1 to
        // the right edge. Depth -1 gives (11/9 - 20/9) / 1 = -1 and depth -10 gives (110/9 - 20/9)
        // / 10 = 1.
        float const values[16] = {2 * near,
                                  0,
                                  0,
                                  0,
                                  0,
                                  2 * near,
                                  0,
                                  0,
                                  0,
                                  0,
                                  -(far + near) / (far - near),
                                  -1,
                                  0,
                                  0,
                                  -2 * far * near / (far - near),
                                  0};
        mp_device->SetView(Matrix<float>());
        mp_device->SetProjection(Matrix<float>(values));
        mp_device->Clear(Color(0.1f, 0.1f, 0.1f, 1.0f), 1.0, 0);
    }

    std::vector<Rgba> VisitorFrame()
    {
        treequencer::SimpleRenderVisitor visitor(mp_context, mp_lights);
        StartFrame();
        mp_root->Accept(visitor);
        // PostProcess ends the visit and has to come before the pixels are read.
        visitor.PostProcess();
        mp_device->GetContextState()->Commit();
        return Read();
    }

    std::vector<Rgba> ReferenceFrame()
    {
        StartFrame();
        std::shared_ptr<ResourceLibrary> const resources = mp_context->GetResources();
        auto const state = mp_device->GetContextState();
        // The material runs are called directly here, so the depth test that settles which surface
        // is in front is switched on by hand and popped after the loop.
        state->DepthTest.Push(true);
        for (auto const& node : m_nodes) {
            // The transform of the root is left out of this product, so the root must keep the
            // identity, and each node must hang exactly one subtree below it.
            Matrix<float> const world = node->GetParent()->GetTransform() * node->GetTransform();
            std::shared_ptr<UserClipPlanes const> planes;
            // Clip planes are given in the node's own space, while the geometry below is described
            // in world space. Nodes without planes pass a null pointer.
            if (node->GetUserClipPlanes())
                planes = UserClipPlanes::CreateTransformed(*node->GetUserClipPlanes(), world);
            WorldSpaceGeometry const geometry(resources->GetGeometry().FindOrCreate(node->GetGeometrySource()), world,
                                              planes);
            // Both materials are dereferenced for each node, so a sphere without a back material
            // cannot be drawn by this reference.
            for (auto const& side : {std::make_pair(FaceOrientation::Front, node->GetMaterialDescription()),
                                     std::make_pair(FaceOrientation::Back, node->GetBackfaceMaterialDescription())})
                MaterialDrawingProgramRun(resources->GetPrograms().GetDrawingProgram(*side.second, *mp_lights),
                                          WorldSpaceFaces(geometry, side.first), side.second, mp_lights)
                    .Run(resources);
        }
        state->DepthTest.Pop();
        state->Commit();
        return Read();
    }

    std::shared_ptr<LightingSetupDescription> mp_lights;
    std::shared_ptr<scenegraph::Subtree> mp_root;
    std::vector<std::shared_ptr<scenegraph::Geometry>> m_nodes;
};

TEST_F(ClosedSurfacesGLTest, OpaqueClosedSurfacesLookTheSameWithoutTheirBackFaces)
{
    using VekGfxTests::PhongOf;
    AddSphere(0.6f, Point<float, 3>(-0.3f, 0.1f, -3.0f), PhongOf(0.1f, 0.9f, 0.2f), PhongOf(0.9f, 0.1f, 0.1f));
    AddSphere(0.5f, Point<float, 3>(0.35f, -0.1f, -3.3f), PhongOf(0.2f, 0.3f, 0.9f), PhongOf(0.9f, 0.9f, 0.1f));

    std::vector<Rgba> const reference = ReferenceFrame();
    std::vector<Rgba> const frame = VisitorFrame();
    ASSERT_EQ(reference.size(), frame.size());
    // Counting the differences keeps a failure to one number instead of printing 96 * 96 pixels.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < frame.size(); ++i)
        differing += frame[i] != reference[i] ? 1 : 0;
    // No tolerance is allowed: leaving out hidden back faces must not change a single pixel.
    EXPECT_EQ(0u, differing);
    // Both fronts show, none of the backs.
    Rgba const left = At(frame, 30, 50);
    // The right sphere is centred near column 48 + 48 * 2 * 0.35 / 3.3 = 58 with a radius of about
    // 15 pixels. Column 66 lies on it and beyond the left sphere, which ends near column 58.
    Rgba const right = At(frame, 66, 44);
    // The back colours, red on the left and yellow on the right, would both fail these ratios.
    EXPECT_GT(left[1], 2 * left[0]);
    EXPECT_GT(right[2], 2 * right[0]);
}

TEST_F(ClosedSurfacesGLTest, ClippedClosedSurfaceStillShowsItsInside)
{
    using VekGfxTests::PhongOf;
    // The half nearer the eye is cut away: the eye looks into the bowl of the far half.
    auto const sphere =
        AddSphere(0.8f, Point<float, 3>(0.0f, 0.0f, -3.0f), PhongOf(0.1f, 0.9f, 0.2f), PhongOf(0.9f, 0.1f, 0.1f));
    // The plane keeps z <= 0 around the centre of the sphere, which is z <= -3 in the world. With
    // the eye at the origin looking along -z, this is the far half.
    sphere->SetUserClipPlanes(UserClipPlanes::Create(Plane<float>(0.0f, 0.0f, -1.0f, 0.0f)));

    std::vector<Rgba> const reference = ReferenceFrame();
    std::vector<Rgba> const frame = VisitorFrame();
    EXPECT_EQ(reference, frame);
    Rgba const inside = At(frame, c_closedSurfacesSide / 2, c_closedSurfacesSide / 2);
    // Red over green means the back material is seen. The clear colour is a grey of about 26 in
    // each channel, so it fails both this ratio and the limit of 60.
    EXPECT_GT(inside[0], 2 * inside[1]);
    EXPECT_GT(inside[0], 60);
}

} // namespace
