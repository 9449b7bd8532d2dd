#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/gl/ContextState.h"

#include "testsupport/gl/GLSlotThunk.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Every entry does nothing, so what is measured is the cache itself.
struct NoOpGL
{
    template <vek::GLSlot Slot, class Result, class... Args> static Result Invoke(Args...) { return Result(); }
};

class NoOpContext : public vek::DeviceContext
{
public:
    NoOpContext() : vek::DeviceContext(vek::GLVersion(3, 2, false)) {}

private:
    vek::GLFunctions CreateGLFunctions_() const override { return TestGL::MakeThunkTable<NoOpGL>(); }
    void BindContext_() override {}
    void ReleaseContext_() override {}
};

constexpr int kBatch = 1000;

// Times kBatch runs of the engine's code and of the plain code in turn, in the same run, and reports both per
// run and their ratio.
template <class Engine, class Plain> void Compare(benchmark::State& io_state, Engine i_engine, Plain i_plain)
{
    double engine = 0;
    double plain = 0;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            i_engine();
        auto const middle = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            i_plain();
        auto const end = Clock::now();
        engine += std::chrono::duration<double>(middle - start).count();
        plain += std::chrono::duration<double>(end - middle).count();
    }
    double const runs = static_cast<double>(io_state.iterations()) * kBatch;
    io_state.counters["engine_ns"] = engine * 1e9 / runs;
    io_state.counters["plain_ns"] = plain * 1e9 / runs;
    io_state.counters["ratio"] = plain > 0 ? engine / plain : 0.0;
}

// The plainest cache: the wanted and the applied value of each of the 27 states the commit walks, compared
// one by one, a GL call issued where they differ.
struct PlainStates
{
    std::array<unsigned, 27> wanted{};
    std::array<unsigned, 27> applied{};

    void Commit(vek::GLFunctions const& i_gl)
    {
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            if (wanted[i] != applied[i]) {
                i_gl.glEnable(wanted[i]);
                applied[i] = wanted[i];
            }
        }
        benchmark::DoNotOptimize(applied.data());
    }
};

// A current no-op context with a fresh state cache and a fresh plain one.
struct CommitSetUp
{
    NoOpContext context;
    vek::ScopedContextUser user{context};
    vek::ContextState state;
    PlainStates plain;
    vek::GLFunctions const& gl = vek::GetCurrentGLFunctions();
};

void ContextStateCommitNothingPending(benchmark::State& io_state)
{
    CommitSetUp setUp;
    vek::ContextState& state = setUp.state;
    PlainStates& plain = setUp.plain;
    vek::GLFunctions const& gl = setUp.gl;
    Compare(
        io_state, [&] { state.Commit(); }, [&] { plain.Commit(gl); });
}

// A pass that changes three states and restores them lazily: three pushes apply at once, the pops wait, and
// the commit applies the three restores. The plain code makes the same six calls from two walks.
void ContextStateCommitThreeChanged(benchmark::State& io_state)
{
    CommitSetUp setUp;
    vek::ContextState& state = setUp.state;
    PlainStates& plain = setUp.plain;
    vek::GLFunctions const& gl = setUp.gl;
    Compare(
        io_state,
        [&] {
            state.DepthTest.Push(true);
            state.Blend.Push(true);
            state.Program.Push(7);
            state.Program.Pop();
            state.Blend.Pop();
            state.DepthTest.Pop();
            state.Commit();
        },
        [&] {
            plain.wanted[6] = 1;
            plain.wanted[16] = 1;
            plain.wanted[5] = 7;
            plain.Commit(gl);
            plain.wanted[6] = 0;
            plain.wanted[16] = 0;
            plain.wanted[5] = 0;
            plain.Commit(gl);
        });
}

} // namespace

BENCHMARK(ContextStateCommitNothingPending);
BENCHMARK(ContextStateCommitThreeChanged);
