/*
 * Sets four engine paths beside the least code that does a similar job: pushing unchanged
 * uniforms, cache hits, purging dead cache entries, and compiling a program. Each loop body reads
 * the clock before, between and after the two sides and adds the spans to two sums, which Report
 * turns into nanoseconds per run and a ratio. The uniform benchmark runs on a context whose GL
 * entries only count, the cache benchmarks create no context, and the compile benchmark uses a
 * real one.
 */
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/Internal/GLProgram.h"
#include "vek/gfx/Internal/GLShader.h"
#include "vek/gfx/Internal/shaders/ConstantFragmentShader.h"
#include "vek/gfx/Internal/shaders/MultiModifier.h"
#include "vek/gfx/Internal/shaders/PlanarClippingModifier.h"
#include "vek/gfx/Internal/shaders/Program.h"
#include "vek/gfx/Internal/shaders/ProgramCompiler.h"
#include "vek/gfx/Internal/shaders/StandardVertexShader.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/SimpleResourceCache.h"

#include "testsupport/gl/EglTestContext.h"
#include "testsupport/gl/GLSlotThunk.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

using namespace vek;
using namespace vek::shaders;
using Clock = std::chrono::steady_clock;

// Every entry counts its call and does nothing else.
struct CountingGL
{
    // One count for the whole process that is never reset, so a benchmark takes the difference
    // between two readings.
    static long s_calls;
    template <GLSlot Slot, class Result, class... Args> static Result Invoke(Args...)
    {
        ++s_calls;
        // A value-initialised result is 0 or null for an entry that returns a number or pointer,
        // and the statement is also valid for a void entry.
        return Result();
    }
};
long CountingGL::s_calls = 0;

class CountingContext : public DeviceContext
{
public:
    CountingContext() : DeviceContext(GLVersion(3, 2, false)) {}

private:
    GLFunctions CreateGLFunctions_() const override { return TestGL::MakeThunkTable<CountingGL>(); }
    void BindContext_() override {}
    void ReleaseContext_() override {}
};

// i_engine and i_plain are sums in seconds, and i_runs is the number of single operations behind
// them. A plain time of 0 gives a ratio of 0 instead of a division by zero.
void Report(benchmark::State& io_state, double i_engine, double i_plain, double i_runs)
{
    io_state.counters["engine_ns"] = i_engine * 1e9 / i_runs;
    io_state.counters["plain_ns"] = i_plain * 1e9 / i_runs;
    io_state.counters["ratio"] = i_plain > 0 ? i_engine / i_plain : 0.0;
}

// A whole batch is timed between two clock readings, which spreads the cost of the readings over
// 1,000 pushes; the count given to Report includes this factor.
constexpr int kProgramBatch = 1000;

// A repeated draw's configuration push against a raw compare of the same floats with the last loaded copy.
void BM_PushUnchangedUniforms(benchmark::State& io_state)
{
    CountingContext context;
    ScopedContextUser const user(context);
    using Clipped = MultiModifier<PlanarClippingModifier, NoModifier>;
    auto blueprint = CreateProgramBlueprint(StandardVertexShader(Flags<VertexAttribute>()), ConstantFragmentShader(),
                                            Clipped(PlanarClippingModifier(), NoModifier()));
    Program<StandardVertexShader, ConstantFragmentShader, Clipped> program(
        blueprint, std::make_unique<GLProgram>(7, VertexAttribute::Position3D, nullptr, nullptr));
    Matrix<float> const matrix = Matrix<float>::Scale(2.0f);
    Color const color(1.0f, 0.5f, 0.25f, 1.0f);
    Clipped::ConfigurationType const clip(PlanarClippingModifier::ConfigurationType(Plane<float>(1, 0, 0, 0)),
                                          NoConfiguration());
    // The first push loads the values. The pushes in the loop repeat the same matrix, colour and
    // clip plane, so they measure the unchanged case.
    program.Push(matrix, color, clip);

    // 16 floats for the matrix, 4 for the colour and 4 for the plane: 24 floats, 96 bytes.
    float loaded[16 + 4 + 4] = {};
    float wanted[16 + 4 + 4] = {};
    for (int i = 0; i < 24; ++i)
        wanted[i] = loaded[i] = float(i);
    // Read after the first push, so gl_calls holds only what the timed pushes caused, summed over
    // all iterations.
    long const callsBefore = CountingGL::s_calls;
    double engine = 0, plain = 0;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        for (int i = 0; i < kProgramBatch; ++i)
            program.Push(matrix, color, clip);
        auto const middle = Clock::now();
        for (int i = 0; i < kProgramBatch; ++i) {
            // The compiler has to assume that wanted may have changed here, otherwise it could
            // work out the comparison once and drop it from the loop.
            benchmark::DoNotOptimize(wanted);
            if (std::memcmp(loaded, wanted, sizeof(wanted)) != 0)
                std::memcpy(loaded, wanted, sizeof(wanted));
            benchmark::ClobberMemory();
        }
        auto const end = Clock::now();
        engine += std::chrono::duration<double>(middle - start).count();
        plain += std::chrono::duration<double>(end - middle).count();
    }
    Report(io_state, engine, plain, double(io_state.iterations()) * kProgramBatch);
    io_state.counters["gl_calls"] = double(CountingGL::s_calls - callsBefore);
}
BENCHMARK(BM_PushUnchangedUniforms);

struct Resource
{
    int value;
};

std::shared_ptr<IImageSource> ImageSource()
{
    // Each call makes a new source object, so two calls never share a key. One RGBA8 pixel takes 4
    // bytes, which is both the buffer size and the row stride.
    return std::make_shared<MemoryImageSource<unsigned char[]>>(SizePixels(1, 1), false, KnownPixelFormat::RGBA8,
                                                                std::make_unique<unsigned char[]>(4), 4, 4);
}

using Cache = SimpleResourceCache<Texture2DReferenceBase<true>, Texture2DReferenceBase<false>, Resource>;

// Cache hits over 1,000 sources against a map keyed by the raw source pointer.
void BM_FindOrCreateHits(benchmark::State& io_state)
{
    std::vector<Texture2DReferenceBase<true>> keys;
    Cache cache([](Texture2DReferenceBase<true> const&) { return std::make_shared<Resource>(Resource{1}); });
    std::unordered_map<IImageSource const*, std::shared_ptr<Resource>> plainMap;
    for (int i = 0; i < 1000; ++i) {
        keys.emplace_back(ImageSource(), false);
        // The first lookup of a key creates its resource, and the plain map shares it. After this
        // loop both sides hold every key, so the timed lookups are hits and the result of find can
        // be used without comparing it with end.
        plainMap.emplace(keys.back().GetSource().get(), cache.FindOrCreate(keys.back()));
    }
    double engine = 0, plain = 0;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        for (auto const& key : keys)
            benchmark::DoNotOptimize(cache.FindOrCreate(key));
        auto const middle = Clock::now();
        for (auto const& key : keys)
            benchmark::DoNotOptimize(plainMap.find(key.GetSource().get())->second);
        auto const end = Clock::now();
        engine += std::chrono::duration<double>(middle - start).count();
        plain += std::chrono::duration<double>(end - middle).count();
    }
    Report(io_state, engine, plain, double(io_state.iterations()) * double(keys.size()));
}
BENCHMARK(BM_FindOrCreateHits);

// A purge of 10,000 entries, half of them dead, against erasing the expired pairs of a plain vector.
void BM_PurgeDeadKeys(benchmark::State& io_state)
{
    double engine = 0, plain = 0;
    for (auto _ : io_state) {
        // Each iteration needs fresh containers, because a purge uses up its dead entries.
        // PauseTiming affects only the library's own time; the counters come from the clock
        // readings below, so neither the filling nor the destruction at the end of the body is in
        // them.
        io_state.PauseTiming();
        std::vector<std::shared_ptr<IImageSource>> sources;
        Cache cache([](Texture2DReferenceBase<true> const&) { return std::make_shared<Resource>(Resource{1}); });
        std::vector<std::pair<std::weak_ptr<IImageSource>, std::shared_ptr<Resource>>> pairs;
        for (int i = 0; i < 10000; ++i) {
            sources.push_back(ImageSource());
            cache.FindOrCreate(Texture2DReferenceBase<true>(sources.back(), false));
            pairs.emplace_back(sources.back(), std::make_shared<Resource>(Resource{1}));
        }
        // Drops the sources at even positions, 5,000 of 10,000. The pairs hold weak pointers,
        // which do not keep a source alive.
        for (std::size_t i = 0; i < sources.size(); i += 2)
            sources[i].reset();
        io_state.ResumeTiming();
        auto const start = Clock::now();
        cache.PurgeDeadKeys();
        auto const middle = Clock::now();
        // remove_if moves the live pairs to the front in their order and erase destroys the rest,
        // so one pass over the vector is enough.
        pairs.erase(
            std::remove_if(pairs.begin(), pairs.end(), [](auto const& i_pair) { return i_pair.first.expired(); }),
            pairs.end());
        auto const end = Clock::now();
        benchmark::DoNotOptimize(pairs.data());
        engine += std::chrono::duration<double>(middle - start).count();
        plain += std::chrono::duration<double>(end - middle).count();
    }
    // One run is one whole purge, so the times are per 10,000 entries.
    Report(io_state, engine, plain, double(io_state.iterations()));
}
BENCHMARK(BM_PurgeDeadKeys)->Iterations(20);

// Writing, compiling and linking the clipped transformed constant program on llvmpipe, against compiling and
// linking the same two texts with the GL calls alone.
void BM_CompileAndLink(benchmark::State& io_state)
{
    TestGL::EglTestContext context;
    ScopedContextUser const user(context);
    GLFunctions const& gl = GetCurrentGLFunctions();
    using Clipped = MultiModifier<PlanarClippingModifier, NoModifier>;
    auto const blueprint =
        CreateProgramBlueprint(StandardVertexShader(Flags<VertexAttribute>()), ConstantFragmentShader(),
                               Clipped(PlanarClippingModifier(), NoModifier()));
    GLSLVersion const version = GetCurrentGLVersion().GetGLSLVersion();
    // The texts are written once, outside the timing, so the plain side pays only for compiling
    // and linking while the engine side also writes them in each run.
    std::string const vertexText = ProgramCompiler(version).WriteVertexShader(blueprint);
    std::string const fragmentText = ProgramCompiler(version).WriteFragmentShader(blueprint);
    int plainLinked = 0;
    int engineLinked = 0;
    auto const runPlain = [&] {
        GLuint const program = gl.glCreateProgram();
        GLuint shaders[2];
        std::string const* texts[2] = {&vertexText, &fragmentText};
        GLenum const types[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
        for (int i = 0; i < 2; ++i) {
            shaders[i] = gl.glCreateShader(types[i]);
            char const* text = texts[i]->c_str();
            gl.glShaderSource(shaders[i], 1, &text, nullptr);
            gl.glCompileShader(shaders[i]);
            GLint compiled = 0;
            // Asking for the status makes the driver finish the compile, so that work falls inside
            // the timed span.
            gl.glGetShaderiv(shaders[i], GL_COMPILE_STATUS, &compiled);
            benchmark::DoNotOptimize(compiled);
            gl.glAttachShader(program, shaders[i]);
        }
        // Attribute locations take effect at the next link, so the binding has to come before
        // glLinkProgram.
        gl.glBindAttribLocation(program, 0, "Position3D");
        gl.glLinkProgram(program);
        GLint status = 0;
        gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
        plainLinked += status != 0 ? 1 : 0;
        // Shaders that are still attached are only marked for deletion; they go when the program
        // is deleted.
        gl.glDeleteShader(shaders[0]);
        gl.glDeleteShader(shaders[1]);
        gl.glDeleteProgram(program);
    };
    auto const runEngine = [&] {
        ProgramCompiler compiler(version);
        engineLinked += compiler.Compile(blueprint) ? 1 : 0;
    };
    // The driver serves a repeated text faster the second time: the two paths take turns in going first.
    double engine = 0, plain = 0;
    bool plainFirst = false;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        plainFirst ? runPlain() : runEngine();
        auto const middle = Clock::now();
        plainFirst ? runEngine() : runPlain();
        auto const end = Clock::now();
        // The spans are assigned by who went first. Over 20 iterations each side goes first 10
        // times.
        double const first = std::chrono::duration<double>(middle - start).count();
        double const second = std::chrono::duration<double>(end - middle).count();
        plain += plainFirst ? first : second;
        engine += plainFirst ? second : first;
        plainFirst = !plainFirst;
    }
    Report(io_state, engine, plain, double(io_state.iterations()));
    // Both counts reach the number of iterations, 20, when every link succeeded.
    io_state.counters["plain_linked"] = plainLinked;
    io_state.counters["engine_linked"] = engineLinked;
}
BENCHMARK(BM_CompileAndLink)->Iterations(20);

} // namespace
