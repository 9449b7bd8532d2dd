/*
 * Times one pick of a small centre rectangle by the scene picker against a hand-written id draw of
 * the same sheets, and reports both times and their ratio. The scene is one sheet shared by 100
 * nodes; the world matrix of each node is also kept in a list, so the plain draw can repeat the
 * placements without a scene graph. Both sides share one device, one resource library and one
 * projection, and each runs once per iteration, the picker first.
 */
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/IdDrawingProgram.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/RenderBuffer.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/RectPixels.h"
#include "vek/gfx/gl/ScopedState.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/ObjectPickingMap.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfx/treequencer/GraphicalScenePicker.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"

#include "testsupport/TestMeshes.h"
#include "testsupport/gl/EglTestContext.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace vek;
using Clock = std::chrono::steady_clock;

// A pick of the 16 x 16 rectangle at the centre of an 800 x 600 view over 100 sheets of 10,000 triangles each
// (1M in all), tiled over the view, on llvmpipe: CreatePickingMap against drawing every sheet's id into a
// 16 x 16 buffer through the same projection and reading it back, on the same geometry buffers.
void BM_CreatePickingMap100Nodes1MTriangles(benchmark::State& io_state)
{
    auto const device = Device::Create(std::make_unique<TestGL::EglTestContext>());
    ScopedContextUser const user(device->GetContext());
    auto const context = RenderContext::Create(device, ResourceLibrary::Create(device));

    auto const mesh = TestSupport::gridSheet(100, 50, 0.01);
    auto const sheet = TriangleSourceFVMesh::Create(mesh, CreateRenderData(CalculateAngleWeightedNormals(*mesh)));
    auto const root = scenegraph::Subtree::Create();
    std::vector<Matrix<float>> worlds;
    // The grid steps by 1 in x from -5 to 4 and by 0.75 in y from -3.75 to 3. The scale in the
    // projection below maps x of -5 to 5 and y of -3.75 to 3.75 onto -1 to 1, so a change of
    // spacing has to be matched there.
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column) {
            auto const node = scenegraph::Geometry::Create(sheet, sheet);
            worlds.push_back(Matrix<float>::Translate(-5.0f + static_cast<float>(column),
                                                      -3.75f + 0.75f * static_cast<float>(row), 0.0f));
            node->SetTransform(worlds.back());
            node->SetParent(root);
        }

    SizePixels const resolution(16, 16);
    Matrix<float> const view;
    // The rectangle starts at 392, 292 and is 16 wide and high, so its middle is 400, 300, the
    // middle of the 800 x 600 view.
    Matrix<float> const projection = treequencer::GraphicalScenePicker::GetPickingProjection(
        Matrix<float>::Scale(0.2f, 2.0f / 7.5f, -0.1f), SizePixels(800, 600), RectPixels(392, 292, 16, 16));
    treequencer::GraphicalScenePicker picker(context);
    // An untimed pick first, so that one-time setup is not counted in the first iteration.
    benchmark::DoNotOptimize(picker.CreatePickingMap(*root, view, projection, resolution));

    auto const buffer = FrameBuffer::Create(device);
    buffer->SetColorAttachment(RenderBuffer::Create(device, resolution, resolution, KnownPixelFormat::RGBA8, 0));
    buffer->SetDepthAttachment(
        RenderBuffer::Create(device, resolution, resolution, KnownPixelFormat::Depth24Stencil8, 0));
    auto const program = context->GetResources()->GetProgramCache().GetProgram<IdDrawingProgram>();
    auto const geometry = context->GetResources()->GetGeometry().FindOrCreate(sheet);
    ContextState& state = *device->GetContextState();
    auto const plainDraw = [&] {
        auto const target = state::CreateScopedState(device->FrameBuffers, std::shared_ptr<IFrameBuffer>(buffer));
        auto const depthTest = state::CreateScopedState(state.DepthTest, true);
        device->Clear(IdDrawingProgram::GetColorForId(0), 1.0);
        // Id 0 is the cleared background, so ids start at 1, and the modulo keeps them within 1 to
        // 255. Sheet 0 gets 1 and sheet 99 gets 100.
        for (std::size_t i = 0; i < worlds.size(); ++i)
            program->Run(geometry, projection * view * worlds[i], static_cast<int>(i % 255 + 1));
        // The copy is made before the scoped states are destroyed, so the buffer is still bound
        // while it is read.
        return buffer->GetColorBufferCopy();
    };

    double engine = 0, plain = 0;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        benchmark::DoNotOptimize(picker.CreatePickingMap(*root, view, projection, resolution));
        auto const middle = Clock::now();
        benchmark::DoNotOptimize(plainDraw());
        auto const end = Clock::now();
        engine += std::chrono::duration<double>(middle - start).count();
        plain += std::chrono::duration<double>(end - middle).count();
    }
    double const runs = static_cast<double>(io_state.iterations());
    // Seconds summed over all runs become nanoseconds per pick: 0.04 s over 20 runs gives
    // 2,000,000.
    io_state.counters["engine_ns"] = engine * 1e9 / runs;
    io_state.counters["plain_ns"] = plain * 1e9 / runs;
    io_state.counters["ratio"] = plain > 0 ? engine / plain : 0.0;
}
BENCHMARK(BM_CreatePickingMap100Nodes1MTriangles)->Iterations(20);

} // namespace
