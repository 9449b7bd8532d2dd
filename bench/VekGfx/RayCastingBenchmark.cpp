/*
 * Times ray casting of a synthetic ball volume at a step of 1/256 and of 1/128 and reports both
 * times and their ratio. The setup loads the volume, a transfer function and two textures for the
 * ray ends, binds them together with an off-screen target, and leaves that state in place for all
 * frames. The frame lambda then draws one quad over the target with the step it is given and reads
 * one pixel back, so a clock reading after it includes the drawing.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/IVolumeSource.h"
#include "vek/gfx/Internal/GLFrameBuffer.h"
#include "vek/gfx/Internal/GLRenderBuffer.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/DVRFragmentShader.h"
#include "vek/gfx/Internal/shaders/NoModifier.h"
#include "vek/gfx/Internal/shaders/PassThroughVertexShader.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/SingleDrawingProgram.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/Texture3D.h"
#include "vek/gfx/gl/ContextState.h"

#include "testsupport/gl/EglTestContext.h"

#include "RayCastingFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using namespace vek;
using namespace vek::shaders;
using Clock = std::chrono::steady_clock;

// Voxels along each edge of the volume: 256 x 256 x 256 is 16,777,216.
unsigned long const kVolume = 256;
unsigned long const kTarget = 512;

using VekGfxBench::UniformTexture;

// One frame of ray casting the whole depth of the volume into a 512 x 512 target at two step sizes, in the
// same run: the ratio is the cost of halving the step.
void BM_RayCastingStepSizes(benchmark::State& io_state)
{
    auto const device = Device::Create(std::make_unique<TestGL::EglTestContext>());
    // Declared ahead of the GL objects and so destroyed after them.
    ScopedContextUser const user(device->GetContext());
    GLFunctions const& gl = GetCurrentGLFunctions();
    auto const state = device->GetContextState();

    auto const volume = Texture3D::Create(device, VekGfxBench::BallVolume(kVolume), false);
    // A faint transfer function, so that no ray stops early.
    auto const transfer = UniformTexture(device, 8, 200, 4);
    // The two ray-end textures differ only in red, 0 against 255; green 128 and blue 64 are the
    // same in both. Every pixel gets the same pair of values, so no part of the target has longer
    // rays than another.
    auto const entry = UniformTexture(device, kTarget, 0, 255);
    auto const exit = UniformTexture(device, kTarget, 255, 255);
    auto const lights = LightingSetupDescription::Create();
    lights->AddLightsource(DirectionalLightsource(Color(1, 1, 1, 1), Vector<float, 3>(0.0f, 0.0f, 1.0f)));
    auto const program = SingleDrawingProgram<PassThroughVertexShader, DVRFragmentShader, NoModifier>::Create(
        device, CreateProgramBlueprint(PassThroughVertexShader(VertexAttribute::Position3D), DVRFragmentShader(1)));
    auto const quad = GeometryBuffer::Create(device, GeometryType::Triangles);
    quad->Load(*QuadTriangleSource::Create({Point<float, 3>(-1, -1, 0), 0, 0}, {Point<float, 3>(1, -1, 0), 1, 0},
                                           {Point<float, 3>(1, 1, 0), 1, 1}, {Point<float, 3>(-1, 1, 0), 0, 1}),
               VertexAttribute::Position3D);

    GLFrameBuffer target;
    GLRenderBuffer color;
    color.Allocate(*state, SizePixels(kTarget, kTarget), GL_RGBA8, 0);
    state->FrameBufferBinding.Push(target.GetFramebuffer());
    // glFramebufferRenderbuffer acts on the bound framebuffer, so the push has to come first.
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.GetRenderBuffer());
    state->Viewport.Push(SizePixels(kTarget, kTarget));
    state->Commit();
    // The order counts: the configuration in frame refers to the four textures as 0, 1, 2 and 3.
    ScopedTextureBinding const binding(*state, {{&volume->GetInternalTexture(), {}},
                                                {&transfer->GetInternalTexture(), {}},
                                                {&entry->GetInternalTexture(), {}},
                                                {&exit->GetInternalTexture(), {}}});
    // Halves a coordinate and then adds 0.5, so -1 becomes 0 and 1 stays 1.
    Matrix<float> const canViewToTexture = Matrix<float>::Translate(0.5f, 0.5f, 0.5f) * Matrix<float>::Scale(0.5f);
    auto const frame = [&](float i_step) {
        DVRFragmentShader::ConfigurationType const configuration(0, 1, 2, 3, canViewToTexture, Matrix<float>(), i_step,
                                                                 i_step * 100.0f, true, *lights);
        program->Run(quad, NoConfiguration(), configuration, NoConfiguration());
        // Reading a pixel back waits for the frame.
        unsigned char pixel[4];
        gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel);
    };
    frame(1.0f / 128.0f); // compiles the program

    double fine = 0, coarse = 0;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        frame(1.0f / 256.0f);
        auto const middle = Clock::now();
        frame(1.0f / 128.0f);
        auto const end = Clock::now();
        fine += std::chrono::duration<double>(middle - start).count();
        coarse += std::chrono::duration<double>(end - middle).count();
    }
    double const runs = double(io_state.iterations());
    io_state.counters["step_1_256_ms"] = fine * 1e3 / runs;
    io_state.counters["step_1_128_ms"] = coarse * 1e3 / runs;
    // If all the cost were per step, twice the steps would give 2; a fixed cost per frame pulls
    // the ratio towards 1.
    io_state.counters["ratio"] = coarse > 0 ? fine / coarse : 0.0;
    // The pushes are undone in reverse order, and the binding state gives up the framebuffer's
    // name while target still owns it; target is destroyed only at the end of the function.
    state->Viewport.Pop();
    state->FrameBufferBinding.Pop();
    state->FrameBufferBinding.ReleaseObject(target.GetFramebuffer());
}
BENCHMARK(BM_RayCastingStepSizes)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
