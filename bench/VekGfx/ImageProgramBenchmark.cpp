/*
 * Measures what the engine's drawing programs cost against hand-written GL. Three benchmarks share
 * RunOverFakeGL, which repeats a program's run over a recording function table and compares it
 * with three direct calls, so only CPU work counts. The fourth draws a real blur pass in an EGL
 * context against a shader built by CompileBlur, and reads a pixel back after each side so that
 * the drawing itself is timed. All warm up before the loop and hand their sums to
 * ImageProgramReport.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/GaussianBlurHelper.h"
#include "vek/gfx/GaussianBlurProgram.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/IGeometryBuffer.h"
#include "vek/gfx/IdDrawingProgram.h"
#include "vek/gfx/Internal/GLFrameBuffer.h"
#include "vek/gfx/Internal/GLTexture.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TextureDrawingProgram.h"
#include "vek/gfx/VertexFormat.h"
#include "vek/gfx/gl/ContextState.h"

#include "testsupport/gl/EglTestContext.h"
#include "testsupport/gl/FakeGL.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vek;
using Clock = std::chrono::steady_clock;

// Takes total seconds and the number of runs behind them: 0.001 s over 2,000 runs is reported as
// 500 ns.
void ImageProgramReport(benchmark::State& io_state, double i_engine, double i_plain, double i_runs)
{
    io_state.counters["engine_ns"] = i_engine * 1e9 / i_runs;
    io_state.counters["plain_ns"] = i_plain * 1e9 / i_runs;
    io_state.counters["ratio"] = i_plain > 0 ? i_engine / i_plain : 0.0;
}

// One run is too short to time by itself, so this many share a pair of clock readings. The report
// must multiply the iterations by the same number.
constexpr int kImageProgramBatch = 200;

// Draws two triangles with one call, as a loaded quad does.
class DrawCallGeometry : public IGeometryBuffer
{
public:
    std::shared_ptr<Device> GetDevice() const override { return nullptr; }
    GeometryType GetGeometryType() const override { return GeometryType::Triangles; }
    void Load(IGeometrySource const&, Flags<VertexAttribute>) override {}
    // Has to agree with Send, whose six vertices make two triangles.
    std::size_t GetPrimitiveCount() const override { return 2; }
    VertexFormat const& GetVertexFormat() const override { return m_format; }
    Rect<float, 3> GetBounds() const override { return Rect<float, 3>(); }

protected:
    void Send(Flags<VertexAttribute>) const override { GetCurrentGLFunctions().glDrawArrays(GL_TRIANGLES, 0, 6); }

private:
    VertexFormat m_format;
};

// A steady-state run of a program over the recording table, against the calls a hand-written draw makes
// through the same table: program, texture on unit 0, draw.
void RunOverFakeGL(
    benchmark::State& io_state,
    std::function<std::function<void()>(std::shared_ptr<Device> const&, std::shared_ptr<IGeometryBuffer> const&,
                                        std::shared_ptr<Texture2D> const&)> const& i_make)
{
    // Declared before the device, whose context is built on it, so that it is destroyed after the
    // device.
    TestGL::FakeGL gl;
    auto const device = Device::Create(std::make_unique<TestGL::FakeDeviceContext>(gl, GLVersion(3, 2, false)));
    ScopedContextUser const user(device->GetContext());
    auto const geometry = std::make_shared<DrawCallGeometry>();
    auto const texture = Texture2D::Create(device, SizePixels(64, 64), SizePixels(64, 64), KnownPixelFormat::RGBA8);
    std::function<void()> const run = i_make(device, geometry, texture);
    // The first run does the one-time work outside the timing; the loop then sees only repeats
    // with unchanged arguments.
    run();
    GLFunctions const& table = GetCurrentGLFunctions();
    double engine = 0, plain = 0;
    for (auto _ : io_state) {
        // The table records the calls made through it. Clearing before the clock starts keeps the
        // record to one iteration's calls and the cost of clearing out of both sums.
        gl.ClearCalls();
        auto const start = Clock::now();
        for (int i = 0; i < kImageProgramBatch; ++i)
            run();
        auto const middle = Clock::now();
        for (int i = 0; i < kImageProgramBatch; ++i) {
            table.glUseProgram(1);
            table.glBindTexture(GL_TEXTURE_2D, texture->GetName());
            table.glDrawArrays(GL_TRIANGLES, 0, 6);
        }
        auto const end = Clock::now();
        engine += std::chrono::duration<double>(middle - start).count();
        plain += std::chrono::duration<double>(end - middle).count();
    }
    ImageProgramReport(io_state, engine, plain, double(io_state.iterations()) * kImageProgramBatch);
}

void BM_TextureProgramRun(benchmark::State& io_state)
{
    RunOverFakeGL(io_state, [](auto const& ip_device, auto const& ip_geometry, auto const& ip_texture) {
        auto const program = TextureDrawingProgram::Create(ip_device);
        // The closure copies the shared pointers, so the program lives on after this factory
        // lambda has returned.
        return std::function<void()>([=] { program->Run(ip_geometry, ip_texture); });
    });
}
BENCHMARK(BM_TextureProgramRun);

void BM_IdProgramRun(benchmark::State& io_state)
{
    RunOverFakeGL(io_state, [](auto const& ip_device, auto const& ip_geometry, auto const&) {
        auto const program = IdDrawingProgram::Create(ip_device);
        return std::function<void()>([=] { program->Run(ip_geometry, Matrix<float>(), 7); });
    });
}
BENCHMARK(BM_IdProgramRun);

void BM_BlurProgramRun(benchmark::State& io_state)
{
    RunOverFakeGL(io_state, [](auto const& ip_device, auto const& ip_geometry, auto const& ip_texture) {
        auto const program = GaussianBlurProgram::Create(ip_device, 5);
        return std::function<void()>([=] { program->Run(ip_geometry, ip_texture, 1.0f, 0.0f, 2.0f); });
    });
}
BENCHMARK(BM_BlurProgramRun);

constexpr GLsizei kImage = 1024;

GLuint CompileBlur(GLFunctions const& i_gl, int i_radius)
{
    // Every tap fetched on its own, weights written into the text.
    std::vector<float> const taps =
        GaussianBlurHelper::GetTapWeights(i_radius, GaussianBlurHelper::GetSigmaFromRadius(i_radius));
    // The tap list holds the centre and one side only, so each outer tap counts twice. Dividing by
    // the total makes the weights add up to 1 and keeps the brightness: taps 1, 0.5 and 0.25 total
    // 2.5 and become 0.4, 0.2 and 0.1, and 0.4 + 2 × 0.2 + 2 × 0.1 = 1.
    float total = taps[0];
    for (int i = 1; i <= i_radius; ++i)
        total += 2.0f * taps[i];
    std::ostringstream fragment;
    fragment << "#version 150\nuniform sampler2D Source;uniform vec2 Step;in vec2 Coords;out vec4 Color;"
             << "void main() {Color = " << taps[0] / total << " * texture(Source, Coords)";
    // Each step adds one weight for two fetches, at equal distances on both sides of the centre.
    // Radius 2 thus makes 5 fetches, radius 8 makes 17.
    for (int i = 1; i <= i_radius; ++i)
        fragment << " + " << taps[i] / total << " * (texture(Source, Coords - " << i
                 << ".0 * Step) + texture(Source, Coords + " << i << ".0 * Step))";
    fragment << ";}";
    std::string const vertexText = "#version 150\nin vec3 Position3D;in vec2 TextureCoords2D;out vec2 Coords;"
                                   "void main() {Coords = TextureCoords2D; gl_Position = vec4(Position3D, 1.0);}";
    std::string const fragmentText = fragment.str();
    GLuint const program = i_gl.glCreateProgram();
    for (auto const& [type, text] : {std::make_pair(GLenum(GL_VERTEX_SHADER), &vertexText),
                                     std::make_pair(GLenum(GL_FRAGMENT_SHADER), &fragmentText)}) {
        GLuint const shader = i_gl.glCreateShader(type);
        char const* source = text->c_str();
        i_gl.glShaderSource(shader, 1, &source, nullptr);
        i_gl.glCompileShader(shader);
        i_gl.glAttachShader(program, shader);
        // An attached shader is only marked for deletion here; it goes when the program does.
        i_gl.glDeleteShader(shader);
    }
    // Attribute locations take effect at the next link, so both must be set before glLinkProgram.
    i_gl.glBindAttribLocation(program, 0, "Position3D");
    i_gl.glBindAttribLocation(program, 1, "TextureCoords2D");
    i_gl.glLinkProgram(program);
    return program;
}

// One blur pass over 1024 x 1024 on llvmpipe, against a hand-written pass that fetches every tap.
void BM_BlurPass1024(benchmark::State& io_state)
{
    int const radius = static_cast<int>(io_state.range(0));
    auto const device = Device::Create(std::make_unique<TestGL::EglTestContext>());
    ScopedContextUser const user(device->GetContext());
    GLFunctions const& gl = GetCurrentGLFunctions();
    ContextState& state = *device->GetContextState();
    auto const source =
        Texture2D::Create(device, SizePixels(kImage, kImage), SizePixels(kImage, kImage), KnownPixelFormat::RGBA8);
    auto const target =
        Texture2D::Create(device, SizePixels(kImage, kImage), SizePixels(kImage, kImage), KnownPixelFormat::RGBA8);
    auto const quad = GeometryBuffer::Create(device, GeometryType::Triangles);
    // The corners span -1 to 1 in clip space and 0 to 1 in texture space, so the quad covers the
    // whole target and each pixel falls on its own source texel.
    quad->Load(*QuadTriangleSource::Create(
                   {Point<float, 3>(-1.0f, -1.0f, 0.0f), 0.0f, 0.0f}, {Point<float, 3>(1.0f, -1.0f, 0.0f), 1.0f, 0.0f},
                   {Point<float, 3>(1.0f, 1.0f, 0.0f), 1.0f, 1.0f}, {Point<float, 3>(-1.0f, 1.0f, 0.0f), 0.0f, 1.0f}),
               VertexAttribute::Position3D | VertexAttribute::TextureCoords2D);
    GLFrameBuffer frameBuffer;
    state.FrameBufferBinding.Push(frameBuffer.GetFramebuffer());
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->GetName(), 0);
    state.Viewport.Push(SizePixels(kImage, kImage));
    state.Commit();

    auto const program = GaussianBlurProgram::Create(device, radius);
    GLuint const plainProgram = CompileBlur(gl, radius);
    GLint const stepLocation = gl.glGetUniformLocation(plainProgram, "Step");
    // The table has no glFinish: reading a pixel back waits for the pass.
    auto const finish = [&gl] {
        unsigned char pixel[4];
        gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel);
    };
    auto const runPlain = [&] {
        state.Program.Push(plainProgram);
        state.TextureBindings[0].Push(TextureBindingParameters{source->GetName(), GL_TEXTURE_2D});
        // glUniform2f writes to the program in use, so the pushed state has to be committed first.
        // Source is never set and keeps its default of 0, which is the unit bound above.
        state.Commit();
        // One texel to the side, 1/1024 of the texture width, which makes this a horizontal pass.
        gl.glUniform2f(stepLocation, 1.0f / kImage, 0.0f);
        IGeometryBuffer::Send(*quad, VertexAttribute::Position3D | VertexAttribute::TextureCoords2D);
        // Both sides end with the same one-pixel read, so each carries its cost and no drawing
        // runs over into the other's time.
        finish();
        state.TextureBindings[0].Pop();
        state.Program.Pop();
    };
    // The driver finishes compiling at the first draw of each program: neither path pays for it in the loop.
    program->Run(quad, source, 1.0f, 0.0f, 1.0f);
    finish();
    runPlain();
    double engine = 0, plain = 0;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        program->Run(quad, source, 1.0f, 0.0f, 1.0f);
        finish();
        auto const middle = Clock::now();
        runPlain();
        auto const end = Clock::now();
        engine += std::chrono::duration<double>(middle - start).count();
        plain += std::chrono::duration<double>(end - middle).count();
    }
    ImageProgramReport(io_state, engine, plain, double(io_state.iterations()));
    // Read before the state is taken down; 0 means that GL recorded no error.
    io_state.counters["gl_error"] = gl.glGetError();
    // The pushes are undone in reverse order, and the frame buffer's name is released from the
    // binding while frameBuffer still exists.
    state.Viewport.Pop();
    state.FrameBufferBinding.Pop();
    state.FrameBufferBinding.ReleaseObject(frameBuffer.GetFramebuffer());
    gl.glDeleteProgram(plainProgram);
}
BENCHMARK(BM_BlurPass1024)->Arg(2)->Arg(5)->Arg(8)->Iterations(10);

} // namespace
