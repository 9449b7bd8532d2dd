/*
 * Renders small scenes through the engine's own transparency pass and through a simple four-layer
 * depth peeling, and expects identical pixels. The simple passes forward the other kinds of work
 * to a set of engine passes, so transparency is where the two frames can differ. The fixture
 * gathers geometry under one root; a render visitor walks that root, post-processes, and the frame
 * is read back from the target. The reference frame is made once per test, and the engine's frames
 * are then compared with it.
 */
#include "vek/gfx/DepthPeelingDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/Internal/RenderPasses.h"
#include "vek/gfx/MaterialDrawingProgramRun.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TextureDrawingProgram.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"
#include "vek/gfx/treequencer/SimpleRenderVisitor.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"

#include "testsupport/TestMeshes.h"

#include "IntegrationScene.h"
#include "PassTargetGLTest.h"
#include "TestLights.h"

#include <VekMesh3D/MeshNormals.h>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

constexpr unsigned long c_peelingSide = 128;

// The engine's passes, with transparency peeled the plain way: every layer drawn whole, each pass over the whole
// target, the depth copied from the target, four layers, composited over it.
class PlainPeelingPasses : public treequencer::RenderPasses
{
public:
    // The wrapped passes get the same context, so both work on one device, one frame buffer stack
    // and one set of state trackers.
    explicit PlainPeelingPasses(std::shared_ptr<RenderContext> ip_context,
                                std::shared_ptr<LightingSetupDescription> const& ip_lights)
        : mp_context(ip_context), mp_passes(treequencer::CreateRenderPasses(ip_context, ip_lights))
    {
    }

    void AddTeeth(WorldSpaceGeometry const& i_geometry, std::shared_ptr<ToothMaterialDescription> ip_material) override
    {
        mp_passes->AddTeeth(i_geometry, std::move(ip_material));
    }
    // Nothing needs to be kept here: ProcessTransparency copies the target's depth into each
    // layer, and that depth already hides what lies behind opaque geometry.
    void AddTransparencyOccluder(WorldSpaceFaces const&) override {}
    // Runs are held here and not forwarded, so the wrapped passes never receive a transparent run.
    void QueueTransparent(MaterialDrawingProgramRun const& i_run) override { m_runs.push_back(i_run); }
    void AddVolumeOccluder(WorldSpaceFaces const& i_faces) override { mp_passes->AddVolumeOccluder(i_faces); }
    void AddVolume(WorldSpaceVolume const& i_volume) override { mp_passes->AddVolume(i_volume); }
    void AddHighlightedGeometry(HighlightedWorldSpaceGeometry const& i_geometry) override
    {
        mp_passes->AddHighlightedGeometry(i_geometry);
    }
    std::shared_ptr<IGeometrySource>
    GetPointCloudTriangles(std::shared_ptr<IPointCloudGeometrySource> const& ip_source) override
    {
        return mp_passes->GetPointCloudTriangles(ip_source);
    }
    void DrawTeeth() override { mp_passes->DrawTeeth(); }
    void ProcessVolumes() override { mp_passes->ProcessVolumes(); }
    void DrawHighlights() override { mp_passes->DrawHighlights(); }
    void CleanUpPointClouds() override { mp_passes->CleanUpPointClouds(); }

    // Gathers the layers front to back in one colour texture, then blends that texture over the
    // target. Layer 0 draws the nearest surfaces directly; each later layer first finds the next
    // depth behind the previous one, then shades just the fragments at that depth.
    void ProcessTransparency() override
    {
        // Taking the queue by exchange leaves it empty for the next frame, whichever way this
        // method returns.
        std::vector<MaterialDrawingProgramRun> const runs = std::exchange(m_runs, {});
        if (runs.empty())
            return;
        std::shared_ptr<Device> const device = mp_context->GetDevice();
        std::shared_ptr<ResourceLibrary> const resources = mp_context->GetResources();
        ContextState& state = *device->GetContextState();
        // Taken before the loop pushes the layer buffers; from then on the top of the stack is a
        // layer, not the target.
        std::shared_ptr<IFrameBuffer> const target = device->FrameBuffers.Top();
        SizePixels const size = target->GetWorkingSize();
        // Created on the first call and kept for later ones, so the target has to keep the size it
        // had then. One size serves for both width and height, which makes the target square.
        if (!mp_color) {
            mp_color = Texture2D::Create(device, size, size, KnownPixelFormat::RGBA8);
            for (int layer = 0; layer < 2; ++layer) {
                mp_depth[layer] = Texture2D::Create(device, size, size, KnownPixelFormat::Depth24Stencil8);
                mp_layers[layer] = FrameBuffer::Create(device);
                // Both frame buffers share the one colour texture, so colour accumulates across
                // layers while the depth alternates between two textures.
                mp_layers[layer]->SetColorAttachment(mp_color);
                mp_layers[layer]->SetDepthAttachment(mp_depth[layer]);
            }
            mp_quad = GeometryBuffer::Create(device, GeometryType::Triangles);
            mp_quad->Load(*QuadTriangleSource::CreateFullscreen(size, size),
                          VertexAttribute::Position3D | VertexAttribute::TextureCoords2D);
        }
        ProgramCache& programs = resources->GetProgramCache();
        auto const peeling = programs.GetProgram<DepthPeelingDrawingProgram>();
        auto const texture = programs.GetProgram<TextureDrawingProgram>();
        Matrix<float> const viewProjection = device->GetViewProjection();
        for (int layer = 0; layer < 4; ++layer) {
            // The scoped states of an iteration end with it, also on the continue of layer 0, so
            // the target is the current frame buffer again after the loop.
            auto const frameBuffer =
                state::CreateScopedState(device->FrameBuffers, std::shared_ptr<IFrameBuffer>(mp_layers[layer % 2]));
            auto const depthTest = state::CreateScopedState(state.DepthTest, true);
            auto const depthFunction = state::CreateScopedState(state.DepthFunc, GLenum(GL_LESS));
            // Starts the layer from the opaque depth, overwriting what this texture held two
            // layers ago. Without it, transparent surfaces behind opaque ones would be peeled as
            // well.
            mp_layers[layer % 2]->BlitFrom(target, FrameBufferBlitMask::Depth | FrameBufferBlitMask::Stencil);
            if (layer == 0) {
                device->Clear(Color(0.0f, 0.0f, 0.0f, 0.0f));
                // With blending off and GL_LESS, a nearer fragment replaces a farther one drawn
                // earlier, so the nearest surface is left whatever the order of the runs.
                auto const blending = state::CreateScopedState(state.Blend, false);
                for (MaterialDrawingProgramRun const& run : runs)
                    run.Run(resources);
                continue;
            }
            {
                // Depth only: with GL_LESS the nearest of the surfaces behind the previous layer
                // remains. Colour must stay untouched, since the shared texture already holds the
                // layers in front.
                auto const colorMask =
                    state::CreateScopedState(state.ColorMask, ColorWriteMask{false, false, false, false});
                for (MaterialDrawingProgramRun const& run : runs) {
                    // The depth pass has to draw the same sides as the run itself; otherwise the
                    // depth of a side that is not shaded could take the layer.
                    auto const orientations =
                        state::CreateScopedState(device->FaceOrientations, run.GetFaces().GetOrientations());
                    WorldSpaceGeometry const& geometry = run.GetFaces().GetGeometry();
                    // Reads the depth written by the previous layer: layer 1 writes texture 1 and
                    // reads 0, layer 2 writes 0 and reads 1. The two never coincide, so no texture
                    // is read while it is being written.
                    peeling->Run(geometry.GetGeometryBuffer(), viewProjection * geometry.GetWorldTransform(),
                                 mp_depth[(layer + 1) % 2]);
                }
            }
            // "Under" blending: a new layer counts only for what the layers in front let through.
            // With alphas 0.4 and then 0.5 the sum is 0.4 + 0.6 * 0.5 = 0.7.
            auto const blendFunction = state::CreateScopedState(
                state.BlendFunction, BlendFunc{GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE});
            auto const blending = state::CreateScopedState(state.Blend, true);
            // Shades just the fragments whose depth the pass above has left. This relies on both
            // draws giving exactly the same depth for the same geometry.
            auto const equal = state::CreateScopedState(state.DepthFunc, GLenum(GL_EQUAL));
            for (MaterialDrawingProgramRun const& run : runs)
                run.Run(resources);
        }
        auto const depthTest = state::CreateScopedState(state.DepthTest, false);
        auto const blending = state::CreateScopedState(state.Blend, true);
        // The gathered colour is already weighted by its alpha, so it is added whole, and the
        // target is scaled by the remainder: a gathered alpha of 0.7 keeps 0.3 of the target.
        auto const blendFunction = state::CreateScopedState(
            state.BlendFunction, BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
        texture->Run(mp_quad, mp_color);
    }

private:
    std::shared_ptr<RenderContext> mp_context;
    std::unique_ptr<treequencer::RenderPasses> mp_passes;
    std::vector<MaterialDrawingProgramRun> m_runs;
    std::shared_ptr<Texture2D> mp_color;
    // Used in turn: the current layer writes one while the depth pass tests against the other.
    std::shared_ptr<Texture2D> mp_depth[2];
    std::shared_ptr<FrameBuffer> mp_layers[2];
    std::shared_ptr<GeometryBuffer> mp_quad;
};

// Spheres under a perspective camera, the engine's frame against the plain peeling's, pixel for pixel.
class TransparencyPeelingGLTest : public VekGfxTests::PassTargetGLTest
{
protected:
    TransparencyPeelingGLTest() : PassTargetGLTest(c_peelingSide) {}

    void SetUp() override
    {
        PassTargetGLTest::SetUp();
        mp_lights = VekGfxTests::Lights(2);
        mp_root = scenegraph::Subtree::Create();
    }
    void TearDown() override
    {
        // The scene is let go before the base fixture tears down what it set up.
        mp_root.reset();
        PassTargetGLTest::TearDown();
    }

    // Without a back material the front one serves both sides.
    void AddSphere(float i_radius, Point<float, 3> const& i_centre, std::shared_ptr<MaterialDescription> ip_material,
                   std::shared_ptr<MaterialDescription> ip_back = nullptr)
    {
        auto const mesh = TestSupport::icosphere(i_radius, 3);
        std::shared_ptr<VINormals> const normals(CalculateAngleWeightedNormals(*mesh));
        auto const source = TriangleSourceFVMesh::Create(mesh, CreateRenderData(normals));
        auto const node = scenegraph::Geometry::Create(source, source);
        node->SetMaterialDescription(ip_material);
        node->SetBackfaceMaterialDescription(ip_back ? std::move(ip_back) : std::move(ip_material));
        // The translation sits on a parent node, so the sphere's own node keeps its default
        // transform.
        auto const parent = scenegraph::Subtree::Create();
        parent->SetTransform(Matrix<float>::Translate(i_centre[0], i_centre[1], i_centre[2]));
        node->SetParent(parent);
        parent->SetParent(mp_root);
    }

    std::vector<Rgba> Frame(treequencer::SimpleRenderVisitor& io_visitor)
    {
        float const near = 1.0f;
        float const far = 10.0f;
        // Perspective matrix, column by column, for a camera at the origin looking along negative
        // z. Depth -1 maps to -1 and depth -10 to (12.22 - 2.22) / 10 = 1. The factor 2 * near
        // makes the visible half-width half the distance, so 2 units at z = -4.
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
        mp_device->Clear(Color(0.2f, 0.25f, 0.3f, 1.0f), 1.0, 0);
        mp_root->Accept(io_visitor);
        io_visitor.PostProcess();
        mp_device->GetContextState()->Commit();
        return Read();
    }

    // The engine's frame, twice (the second one on kept buffers), each the same as the plain peeling's.
    void ExpectFramesOfThePlainPeeling()
    {
        // This visitor gets the plain passes; the engine's visitor below is given none and uses
        // its own.
        treequencer::SimpleRenderVisitor plain(mp_context, mp_lights,
                                               std::make_unique<PlainPeelingPasses>(mp_context, mp_lights));
        std::vector<Rgba> const expected = Frame(plain);
        treequencer::SimpleRenderVisitor engine(mp_context, mp_lights);
        // The same visitor draws both frames, so the second one also shows whether anything left
        // from the first changes the result.
        for (int frame = 0; frame < 2; ++frame) {
            std::vector<Rgba> const pixels = Frame(engine);
            // Must stop here on a mismatch, because the loop below indexes both vectors by the
            // size of one.
            ASSERT_EQ(expected.size(), pixels.size());
            std::size_t differing = 0;
            for (std::size_t i = 0; i < pixels.size(); ++i)
                differing += pixels[i] != expected[i] ? 1 : 0;
            EXPECT_EQ(0u, differing) << "frame " << frame;
        }
    }

    std::shared_ptr<LightingSetupDescription> mp_lights;
    std::shared_ptr<scenegraph::Subtree> mp_root;
};

// The plain side still runs its four layers. After the first, the depth pass finds nothing behind
// the pane, the copied opaque depth stays, and GL_EQUAL rejects the pane, so the later layers add
// no colour.
TEST_F(TransparencyPeelingGLTest, OneTransparentLayerOverAnOpaqueSurfaceStopsEarlyWithTheSamePixels)
{
    using VekGfxTests::PhongOf;
    // A glass pane in front of an opaque sphere, off the middle: the peeling has one layer to find.
    auto const mesh = TestSupport::gridSheet(8, 8, 0.1);
    std::shared_ptr<VINormals> const normals(CalculateAngleWeightedNormals(*mesh));
    auto const source = TriangleSourceFVMesh::Create(mesh, CreateRenderData(normals));
    auto const pane = scenegraph::Geometry::Create(source, source);
    pane->SetMaterialDescription(PhongOf(0.2f, 0.4f, 0.9f, 0.5f));
    // The sphere's nearest point is at z = -3.5 + 0.6 = -2.9, behind the pane at -2.5.
    pane->SetTransform(Matrix<float>::Translate(-0.6f, -0.3f, -2.5f));
    pane->SetParent(mp_root);
    AddSphere(0.6f, Point<float, 3>(-0.2f, 0.1f, -3.5f), PhongOf(0.9f, 0.6f, 0.2f));
    ExpectFramesOfThePlainPeeling();
}

// Along the middle ray the four fronts, at about z = -3.1, -3.3, -3.5 and -3.75, fill the four
// layers. Back faces come in farther out: a ray crossing only the outer two shells meets two
// fronts and then two backs.
TEST_F(TransparencyPeelingGLTest, FourNestedTransparentShellsNeedEveryLayerAndGiveTheSamePixels)
{
    using VekGfxTests::PhongOf;
    // Each shell is peeled twice along a ray through the middle: its front and its back; the innermost shells
    // lie beyond the four layers there. The outer two have a back material of their own.
    AddSphere(0.9f, Point<float, 3>(0.0f, 0.0f, -4.0f), PhongOf(0.9f, 0.2f, 0.2f, 0.4f),
              PhongOf(0.5f, 0.1f, 0.4f, 0.4f));
    // The small offsets keep the shells nested without touching: 0.7 + 0.05 stays below 0.9, and
    // the next one reaches 0.5 + 0.07 = 0.57, below 0.7.
    AddSphere(0.7f, Point<float, 3>(0.05f, 0.0f, -4.0f), PhongOf(0.2f, 0.9f, 0.2f, 0.5f),
              PhongOf(0.1f, 0.5f, 0.5f, 0.5f));
    AddSphere(0.5f, Point<float, 3>(0.0f, 0.05f, -4.0f), PhongOf(0.2f, 0.2f, 0.9f, 0.6f));
    AddSphere(0.3f, Point<float, 3>(0.0f, 0.0f, -4.05f), PhongOf(0.9f, 0.9f, 0.2f, 0.7f));
    // An opaque sphere cutting into the outer shell: the centres are 1.2 apart and the radii add
    // up to 1.4, so opaque depth ends the peeling early on some rays.
    AddSphere(0.5f, Point<float, 3>(1.2f, 0.0f, -4.0f), PhongOf(0.6f, 0.6f, 0.6f));
    ExpectFramesOfThePlainPeeling();
}

} // namespace
