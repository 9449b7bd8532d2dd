#include "vek/gfx/Device.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/IVolumeSource.h"
#include "vek/gfx/Internal/GLFrameBuffer.h"
#include "vek/gfx/Internal/GLRenderBuffer.h"
#include "vek/gfx/Internal/MemoryImageSource.h"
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

#include "testsupport/gl/EglTestContext.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using namespace vek;
using namespace vek::shaders;
using Clock = std::chrono::steady_clock;

unsigned long const kVolume = 256;
unsigned long const kTarget = 512;

// A ball of rising density in a 256³ volume.
class BallVolume : public IVolumeSource
{
public:
    SizeVoxels GetSize() const override { return SizeVoxels(kVolume, kVolume, kVolume); }

protected:
    void WriteVoxels_(std::ostream& o_stream, std::size_t i_row_stride) const override
    {
        std::vector<char> row(i_row_stride, 0);
        long const c = long(kVolume) / 2;
        for (long slice = 0; slice < long(kVolume); ++slice)
            for (long y = 0; y < long(kVolume); ++y) {
                for (long x = 0; x < long(kVolume); ++x) {
                    long const d2 = (x - c) * (x - c) + (y - c) * (y - c) + (slice - c) * (slice - c);
                    row[std::size_t(x)] = static_cast<char>(d2 < c * c ? 255 - 255 * d2 / (c * c) : 0);
                }
                o_stream.write(row.data(), static_cast<std::streamsize>(row.size()));
            }
    }
};

std::shared_ptr<Texture2D> Uniform(std::shared_ptr<Device> const& ip_device, unsigned long i_size,
                                   unsigned char i_red, unsigned char i_alpha)
{
    std::size_t const bytes = i_size * i_size * 4;
    auto pixels = std::make_unique<unsigned char[]>(bytes);
    for (std::size_t i = 0; i < i_size * i_size; ++i) {
        pixels[4 * i] = i_red;
        pixels[4 * i + 1] = 128;
        pixels[4 * i + 2] = 64;
        pixels[4 * i + 3] = i_alpha;
    }
    MemoryImageSource<unsigned char[]> const source(SizePixels(i_size, i_size), false, KnownPixelFormat::RGBA8,
                                                    std::move(pixels), bytes, i_size * 4);
    return Texture2D::Create(ip_device, source, false);
}

// One frame of ray casting the whole depth of the volume into a 512 x 512 target at two step sizes, in the
// same run: the ratio is the cost of halving the step.
void BM_RayCastingStepSizes(benchmark::State& io_state)
{
    auto const device = Device::Create(std::make_unique<TestGL::EglTestContext>());
    ScopedContextUser const user(device->GetContext());
    GLFunctions const& gl = GetCurrentGLFunctions();
    auto const state = device->GetContextState();

    auto const volume = Texture3D::Create(device, BallVolume(), false);
    // A faint transfer function, so that no ray stops early.
    auto const transfer = Uniform(device, 8, 200, 4);
    auto const entry = Uniform(device, kTarget, 0, 255);
    auto const exit = Uniform(device, kTarget, 255, 255);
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
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.GetRenderBuffer());
    state->Viewport.Push(SizePixels(kTarget, kTarget));
    state->Commit();
    ScopedTextureBinding const binding(*state, {{&volume->GetInternalTexture(), {}},
                                                {&transfer->GetInternalTexture(), {}},
                                                {&entry->GetInternalTexture(), {}},
                                                {&exit->GetInternalTexture(), {}}});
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
    io_state.counters["ratio"] = coarse > 0 ? fine / coarse : 0.0;
    state->Viewport.Pop();
    state->FrameBufferBinding.Pop();
    state->FrameBufferBinding.ReleaseObject(target.GetFramebuffer());
}
BENCHMARK(BM_RayCastingStepSizes)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
