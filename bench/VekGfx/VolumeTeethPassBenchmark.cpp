/*
 * Measures what the teeth pass and the ray cast volume cost compared with the same tooth boxes
 * drawn in a flat colour. One lambda with two flags draws all three variants, so they share the
 * scene, the target and the state. An untimed call with both flags set comes first, then the loop
 * times the variants one after the other. Each frame ends in a pixel read, which makes the clock
 * readings cover finished drawing.
 */
#include "vek/gfx/ConstantDrawingProgram.h"
#include "vek/gfx/DVRMode.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/TeethDrawingStrategy.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/ToothMaterialDescription.h"
#include "vek/gfx/VolumeProcessor.h"
#include "vek/gfx/WorldSpaceFaces.h"
#include "vek/gfx/WorldSpaceVolume.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"
#include "vek/gfx/scenegraph/Volume.h"

#include "testsupport/gl/EglTestContext.h"
#include "vek/gfx/tests/BoxTriangleSource.h"
#include "vek/gfx/tests/TestVolumes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace vek;
using Clock = std::chrono::steady_clock;

// One frame of a jaw-like scene on llvmpipe: 16 tooth boxes along an arch drawn opaque with the constant
// program, then, in the same run on the same target, the same frame with the teeth pass over those boxes and
// with a 128³ ball volume ray cast around them. Ratios are against the opaque frame.
void BM_VolumeAndTeethPasses(benchmark::State& io_state)
{
    SizePixels const size(static_cast<unsigned long>(io_state.range(0)), static_cast<unsigned long>(io_state.range(1)));
    auto const device = Device::Create(std::make_unique<TestGL::EglTestContext>());
    ScopedContextUser const user(device->GetContext());
    auto const context = RenderContext::Create(device, ResourceLibrary::Create(device));
    auto const lights = LightingSetupDescription::Create();
    // The light is added before the two passes are built, and both are given this same
    // description.
    lights->AddLightsource(DirectionalLightsource(Color(1, 1, 1, 1), Vector<float, 3>(0.0f, 0.0f, 1.0f)));
    TeethDrawingStrategy teethPass(context, lights);
    VolumeProcessor volumePass(context, lights);

    auto const target = FrameBuffer::Create(device);
    target->SetColorAttachment(Texture2D::Create(device, size, size, KnownPixelFormat::RGBA8));
    auto const depth = Texture2D::Create(device, size, size, KnownPixelFormat::Depth24Stencil8);
    target->SetDepthAttachment(depth);
    // The texture holds depth and stencil together, so it serves as both attachments.
    target->SetStencilAttachment(depth);
    device->FrameBuffers.Push(target);
    // Scales z by -0.1 and leaves x and y alone. The volume's z range of -1.0 to 0.6 becomes 0.1
    // to -0.06, well inside the clip range, and a larger scene z ends up nearer to the viewer.
    device->SetProjection(Matrix<float>::Scale(1.0f, 1.0f, -0.1f));
    ContextState& state = *device->GetContextState();
    // Holds the depth test on until the function returns, so it applies to the warm-up and to all
    // three variants.
    auto const depthTest = state::CreateScopedState(state.DepthTest, true);

    std::vector<WorldSpaceGeometry> teeth;
    for (int i = 0; i < 16; ++i) {
        // The half step centres the boxes in 16 equal parts of a half circle: the first angle is
        // about 0.098 and the last about 3.04. That puts x between about -0.7 and 0.7, and y
        // between about -0.23 and 0.4.
        float const angle = 3.14159f * (static_cast<float>(i) + 0.5f) / 16.0f;
        float const x = 0.7f * std::cos(angle);
        float const y = 0.7f * std::sin(angle) - 0.3f;
        auto const buffer = GeometryBuffer::Create(device, GeometryType::Triangles);
        buffer->Load(VekGfxTests::BoxTriangleSource(Point<float, 3>(x - 0.05f, y - 0.08f, -0.1f),
                                                    Point<float, 3>(x + 0.05f, y + 0.08f, 0.1f)),
                     VertexAttribute::Position3D | VertexAttribute::Normal);
        teeth.emplace_back(buffer, Matrix<float>(), nullptr);
    }
    auto const material = ToothMaterialDescription::Create();
    // The Rect takes a corner and a size, the box two corners, and both must describe the same
    // cube: -0.8 + 1.6 = 0.8 in x and y, and -1.0 + 1.6 = 0.6 in z. The teeth lie inside its z
    // range.
    auto const volume = scenegraph::Volume::Create(
        std::make_shared<VekGfxTests::SphereVolumeSource>(128, 0.45f),
        Rect<float, 3>(Point<float, 3>(-0.8f, -0.8f, -1.0f), Vector<float, 3>(1.6f, 1.6f, 1.6f)),
        std::make_shared<VekGfxTests::BoxTriangleSource>(Point<float, 3>(-0.8f, -0.8f, -1.0f),
                                                         Point<float, 3>(0.8f, 0.8f, 0.6f)));
    volume->SetRaycastMode(
        std::make_shared<DVRMode>(VekGfxTests::TransferFunction({{230, 200, 180, 0}, {230, 200, 180, 15}}),
                                  DVRMode::IlluminationMode::Unshaded, 1.0));
    auto const constant = context->GetResources()->GetProgramCache().GetProgram<ConstantDrawingProgram>();

    // Constant-colour boxes are drawn at once inside the loop, whereas teeth are collected by
    // AddTeeth and drawn by the later Draw. With the volume on, each box is also given to the
    // volume pass as opaque geometry, with both face orientations.
    auto const frame = [&](bool i_teeth, bool i_volume) {
        device->Clear(Color(0.1f, 0.1f, 0.1f, 1.0f), 1.0, 0);
        for (WorldSpaceGeometry const& tooth : teeth) {
            if (i_teeth) {
                teethPass.AddTeeth(tooth, material);
            } else {
                constant->Run(tooth.GetGeometryBuffer(), device->GetViewProjection(), Color(0.9f, 0.9f, 0.8f, 1.0f));
            }
            if (i_volume)
                volumePass.AddOpaqueGeometry(WorldSpaceFaces(tooth, FaceOrientation::Front | FaceOrientation::Back));
        }
        if (i_volume)
            volumePass.AddVolume(WorldSpaceVolume(volume, Matrix<float>()));
        // Both calls are made in every variant, even if nothing was added, so the opaque frame
        // carries their idle cost too. The teeth are drawn before the volume is processed.
        teethPass.Draw();
        volumePass.Process();
        state.Commit();
        // Reading a pixel back waits for the frame.
        unsigned char pixel[4];
        GetCurrentGLFunctions().glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // Keeps the compiler from treating the pixel as unused.
        benchmark::DoNotOptimize(pixel);
    };
    // Compiles the programs and makes the passes' buffers.
    frame(true, true);

    double opaque = 0, withTeeth = 0, withVolume = 0;
    // An iteration draws three frames, so the time the benchmark library prints is their sum. The
    // counters below separate them.
    for (auto _ : io_state) {
        auto const start = Clock::now();
        frame(false, false);
        auto const afterOpaque = Clock::now();
        frame(true, false);
        auto const afterTeeth = Clock::now();
        frame(false, true);
        auto const end = Clock::now();
        opaque += std::chrono::duration<double>(afterOpaque - start).count();
        withTeeth += std::chrono::duration<double>(afterTeeth - afterOpaque).count();
        withVolume += std::chrono::duration<double>(end - afterTeeth).count();
    }
    double const runs = double(io_state.iterations());
    // The sums are in seconds: 0.9 s over 3 iterations gives 300 ms per frame.
    io_state.counters["opaque_ms"] = opaque * 1e3 / runs;
    io_state.counters["teeth_ms"] = withTeeth * 1e3 / runs;
    io_state.counters["volume_ms"] = withVolume * 1e3 / runs;
    // The teeth variant replaces the flat boxes, while the volume variant still draws them and
    // adds the ray cast. A ratio of 1 would mean no extra cost.
    io_state.counters["teeth_ratio"] = opaque > 0 ? withTeeth / opaque : 0.0;
    io_state.counters["volume_ratio"] = opaque > 0 ? withVolume / opaque : 0.0;
    // Matches the push above, while the device is still alive.
    device->FrameBuffers.Pop();
}
BENCHMARK(BM_VolumeAndTeethPasses)->Args({800, 600})->Args({1920, 1080})->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
