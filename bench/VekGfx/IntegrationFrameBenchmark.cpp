#include "vek/gfx/Device.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/IGeometryBuffer.h"
#include "vek/gfx/MaterialDrawingProgram.h"
#include "vek/gfx/MaterialDrawingProgramRun.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"
#include "vek/gfx/treequencer/SimpleRenderVisitor.h"

#include "testsupport/gl/EglTestContext.h"
#include "vek/gfx/tests/IntegrationScene.h"
#include "vek/gfx/tests/TestLights.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace vek;
using Clock = std::chrono::steady_clock;

// The render visitor's integration frame (opaque cube, transparent sphere of 5,120 triangles, tooth, highlighted
// and clipped boxes, ball volume) at 800 x 600 on llvmpipe: traversal and PostProcess with all passes, against
// the same surfaces drawn directly by their material programs, both sides at once, in the same run on the same
// target and buffers.
void BM_IntegrationFrame(benchmark::State& io_state)
{
    SizePixels const size(800, 600);
    auto const device = Device::Create(std::make_unique<TestGL::EglTestContext>());
    ScopedContextUser const user(device->GetContext());
    auto const context = RenderContext::Create(device, ResourceLibrary::Create(device));
    auto const lights = VekGfxTests::Lights(1);
    treequencer::SimpleRenderVisitor visitor(context, lights);
    VekGfxTests::IntegrationScene const scene = VekGfxTests::MakeIntegrationScene(4);

    auto const target = FrameBuffer::Create(device);
    target->SetColorAttachment(Texture2D::Create(device, size, size, KnownPixelFormat::RGBA8));
    auto const depth = Texture2D::Create(device, size, size, KnownPixelFormat::Depth24Stencil8);
    target->SetDepthAttachment(depth);
    target->SetStencilAttachment(depth);
    device->FrameBuffers.Push(target);
    device->SetView(Matrix<float>());
    device->SetProjection(Matrix<float>::Scale(1.0f, 1.0f, -0.5f));

    // The direct draws, with world transforms and clip planes worked out once.
    std::shared_ptr<ResourceLibrary> const resources = context->GetResources();
    std::vector<MaterialDrawingProgramRun> direct;
    for (auto const& p_node : scene.surfaces) {
        Matrix<float> world = p_node->GetTransform();
        for (auto p_parent = p_node->GetParent(); p_parent; p_parent = p_parent->GetParent())
            world = p_parent->GetTransform() * world;
        std::shared_ptr<UserClipPlanes const> p_planes;
        if (p_node->GetUserClipPlanes())
            p_planes = UserClipPlanes::CreateTransformed(*p_node->GetUserClipPlanes(), world);
        auto const p_material = p_node->GetMaterialDescription();
        direct.emplace_back(
            resources->GetPrograms().GetDrawingProgram(*p_material, *lights),
            WorldSpaceFaces(
                WorldSpaceGeometry(resources->GetGeometry().FindOrCreate(p_node->GetGeometrySource()), world, p_planes),
                FaceOrientation::Front | FaceOrientation::Back),
            p_material, lights);
    }

    ContextState& state = *device->GetContextState();
    auto const finish = [&] {
        state.Commit();
        // Reading a pixel back waits for the frame.
        unsigned char pixel[4];
        GetCurrentGLFunctions().glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel);
    };
    double walkSeconds = 0;
    auto const visitorFrame = [&] {
        device->Clear(scene.background, 1.0, 0);
        auto const start = Clock::now();
        scene.root->Accept(visitor);
        state.Commit();
        walkSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        visitor.PostProcess();
        finish();
    };
    auto const directFrame = [&] {
        device->Clear(scene.background, 1.0, 0);
        auto const depthTest = state::CreateScopedState(state.DepthTest, true);
        for (MaterialDrawingProgramRun const& run : direct)
            run.Run(resources);
        finish();
    };
    // Compiles the programs and makes the passes' buffers.
    visitorFrame();
    directFrame();
    walkSeconds = 0;

    double visitorSeconds = 0, directSeconds = 0;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        visitorFrame();
        auto const afterVisitor = Clock::now();
        directFrame();
        auto const end = Clock::now();
        visitorSeconds += std::chrono::duration<double>(afterVisitor - start).count();
        directSeconds += std::chrono::duration<double>(end - afterVisitor).count();
    }
    double const runs = double(io_state.iterations());
    io_state.counters["visitor_ms"] = visitorSeconds * 1e3 / runs;
    // The walk's own draws are queued to the GPU, not waited for: mostly the visitor's routing on the CPU.
    io_state.counters["walk_ms"] = walkSeconds * 1e3 / runs;
    io_state.counters["direct_ms"] = directSeconds * 1e3 / runs;
    io_state.counters["ratio"] = directSeconds > 0 ? visitorSeconds / directSeconds : 0.0;
    device->FrameBuffers.Pop();
}
BENCHMARK(BM_IntegrationFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
