/*
 * Draws the same ray-cast volume frame in two ways and compares their times. The set-up makes an
 * EGL context current, creates the textures, lights and a quad, and binds an off-screen
 * framebuffer that both ways draw into. Each frame ends by reading a pixel back, so the clock sees
 * finished work and not just queued commands. GL state goes through the device's context state,
 * whose pushes are undone before the objects they refer to are destroyed.
 */
#include "vek/gfx/DVRDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/DirectionalLightsource.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/Internal/GLFrameBuffer.h"
#include "vek/gfx/Internal/GLRenderBuffer.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/DVRFragmentShader.h"
#include "vek/gfx/Internal/shaders/NoModifier.h"
#include "vek/gfx/Internal/shaders/PassThroughVertexShader.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/SingleDrawingProgram.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/Texture3D.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/math3d/Rect.h"

#include "testsupport/gl/EglTestContext.h"

#include "RayCastingFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace vek;
using namespace vek::shaders;
using Clock = std::chrono::steady_clock;

// With 128 voxels along a 128 mm edge, one voxel is 1 mm wide.
unsigned long const kVoxels = 128;
unsigned long const kFrame = 256;
float const kBoxMm = 128.0f;

// Makes a frame-sized depth texture holding one value everywhere, by attaching it to a temporary
// framebuffer and clearing that. A context must be current, since the GL calls act on it directly.
std::shared_ptr<Texture2D> Depth(std::shared_ptr<Device> const& ip_device, float i_depth)
{
    auto const texture = Texture2D::Create(ip_device, SizePixels(kFrame, kFrame), SizePixels(kFrame, kFrame),
                                           KnownPixelFormat::Depth24Stencil8);
    auto const state = ip_device->GetContextState();
    GLFunctions const& gl = GetCurrentGLFunctions();
    GLFrameBuffer target;
    state->FrameBufferBinding.Push(target.GetFramebuffer());
    // The raw calls below act on whatever framebuffer is bound, so the cached state has to reach
    // GL first.
    state->Commit();
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, texture->GetName(), 0);
    gl.glClearDepth(i_depth);
    gl.glClear(GL_DEPTH_BUFFER_BIT);
    state->FrameBufferBinding.Pop();
    // The name is released from the state cache while target still exists; target itself is
    // destroyed on return.
    state->FrameBufferBinding.ReleaseObject(target.GetFramebuffer());
    return texture;
}

// One frame of the volume program over a 128³ ball in a 128 mm cube, into a 256 x 256 target, for the step-size
// factor (in tenths) and shading of the arguments. The reference in the same run is the bare ray-casting shader
// with the same uniforms and textures bound by hand: the ratio is the cost of the program's checks, step
// computation and bindings.
void BM_DVRFrame(benchmark::State& io_state)
{
    // Benchmark arguments are integers, hence tenths: 10 stands for a factor of 1.0 and 5 for 0.5.
    double const factor = static_cast<double>(io_state.range(0)) / 10.0;
    bool const shaded = io_state.range(1) != 0;

    auto const device = Device::Create(std::make_unique<TestGL::EglTestContext>());
    // The context has to be current before the GL functions are fetched or resources are created,
    // and stays so to the end of the function.
    ScopedContextUser const user(device->GetContext());
    GLFunctions const& gl = GetCurrentGLFunctions();
    auto const state = device->GetContextState();

    auto const volume = Texture3D::Create(device, VekGfxBench::BallVolume(kVoxels), false);
    // A faint transfer function, so that no ray stops early.
    auto const transfer = VekGfxBench::UniformTexture(device, 8, 200, 4);
    // Entry depth 0 and exit depth 1 are the two ends of the depth range, so each pixel's ray gets
    // the same full span.
    auto const entry = Depth(device, 0.0f);
    auto const exit = Depth(device, 1.0f);
    auto const lights = LightingSetupDescription::Create();
    lights->AddLightsource(DirectionalLightsource(Color(1, 1, 1, 1), Vector<float, 3>(0.0f, 0.0f, 1.0f)));
    // The corners at -1 and 1 fill clip space when passed through unchanged, so the quad covers
    // all 256 x 256 pixels and starts 65,536 rays per frame.
    auto const quad = GeometryBuffer::Create(device, GeometryType::Triangles);
    quad->Load(*QuadTriangleSource::Create({Point<float, 3>(-1, -1, 0), 0, 0}, {Point<float, 3>(1, -1, 0), 1, 0},
                                           {Point<float, 3>(1, 1, 0), 1, 1}, {Point<float, 3>(-1, 1, 0), 0, 1}),
               VertexAttribute::Position3D);
    // Scaling first and then shifting takes -1 to 0 and 1 to 1, from the quad's range to texture
    // coordinates.
    Matrix<float> const modelToTexture = Matrix<float>::Translate(0.5f, 0.5f, 0.5f) * Matrix<float>::Scale(0.5f);
    Rect<float, 3> const box(Point<float, 3>(), Vector<float, 3>(kBoxMm, kBoxMm, kBoxMm));

    auto const program = DVRDrawingProgram::Create(device, 1);
    auto const reference = SingleDrawingProgram<PassThroughVertexShader, DVRFragmentShader, NoModifier>::Create(
        device, CreateProgramBlueprint(PassThroughVertexShader(VertexAttribute::Position3D), DVRFragmentShader(1)));
    // One voxel width times the factor: 1 mm for 1.0 and 0.5 mm for 0.5, where a ray needs twice
    // as many steps.
    float const stepMm = static_cast<float>(kBoxMm / kVoxels * factor);

    GLFrameBuffer target;
    GLRenderBuffer color;
    color.Allocate(*state, SizePixels(kFrame, kFrame), GL_RGBA8, 0);
    // This binding and the viewport stay pushed for the whole measurement, because both kinds of
    // frame draw into this target.
    state->FrameBufferBinding.Push(target.GetFramebuffer());
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.GetRenderBuffer());
    state->Viewport.Push(SizePixels(kFrame, kFrame));
    state->Commit();

    // Reading a pixel back waits for the frame.
    auto const finish = [&] {
        unsigned char pixel[4];
        gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel);
    };
    auto const programFrame = [&] {
        // The program is given the box and the factor and not a finished step, so working out the
        // step falls within its measured time.
        program->Run(quad, volume, transfer, entry, exit, modelToTexture, box, shaded, factor, *lights);
        finish();
    };
    auto const referenceFrame = [&] {
        // The order of the list sets the texture units: volume 0, transfer 1, entry 2, exit 3. The
        // first four configuration arguments below must name the same units. The binding has to
        // outlive the Run call.
        ScopedTextureBinding const binding(*state, {{&volume->GetInternalTexture(), {}},
                                                    {&transfer->GetInternalTexture(), {}},
                                                    {&entry->GetInternalTexture(), {}},
                                                    {&exit->GetInternalTexture(), {}}});
        // The step is passed twice, as a fraction of the box and in millimetres: for a factor of
        // 0.5 that is 0.5 / 128 = 0.00390625 and 0.5.
        DVRFragmentShader::ConfigurationType const configuration(0, 1, 2, 3, modelToTexture, Matrix<float>(),
                                                                 stepMm / kBoxMm, stepMm, shaded, *lights);
        reference->Run(quad, NoConfiguration(), configuration, NoConfiguration());
        finish();
    };
    // Both compile before the clock runs.
    programFrame();
    referenceFrame();

    double programSeconds = 0, referenceSeconds = 0;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        programFrame();
        auto const middle = Clock::now();
        referenceFrame();
        auto const end = Clock::now();
        programSeconds += std::chrono::duration<double>(middle - start).count();
        referenceSeconds += std::chrono::duration<double>(end - middle).count();
    }
    double const runs = static_cast<double>(io_state.iterations());
    io_state.counters["program_ms"] = programSeconds * 1e3 / runs;
    io_state.counters["reference_ms"] = referenceSeconds * 1e3 / runs;
    // A ratio of times: above 1 the program is slower than the bare shader.
    io_state.counters["ratio"] = referenceSeconds > 0 ? programSeconds / referenceSeconds : 0.0;
    // Both pushes are undone and the framebuffer's name released before target goes out of scope.
    state->Viewport.Pop();
    state->FrameBufferBinding.Pop();
    state->FrameBufferBinding.ReleaseObject(target.GetFramebuffer());
}
// Arguments: step-size factor in tenths, shaded.
BENCHMARK(BM_DVRFrame)
    ->Args({10, 1})
    ->Args({5, 1})
    ->Args({10, 0})
    ->Args({5, 0})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
