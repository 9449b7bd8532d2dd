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

void Report(benchmark::State& io_state, double i_engineSeconds, double i_plainSeconds)
{
    double const calls = static_cast<double>(io_state.iterations()) * kBatch;
    io_state.counters["engine_ns"] = i_engineSeconds * 1e9 / calls;
    io_state.counters["plain_ns"] = i_plainSeconds * 1e9 / calls;
    io_state.counters["ratio"] = i_plainSeconds > 0 ? i_engineSeconds / i_plainSeconds : 0.0;
}

double Seconds(Clock::duration i_duration)
{
    return std::chrono::duration<double>(i_duration).count();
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
    }
};

void ContextStateCommitNothingPending(benchmark::State& io_state)
{
    NoOpContext context;
    vek::ScopedContextUser user(context);
    vek::ContextState state;
    PlainStates plain;
    vek::GLFunctions const& gl = vek::GetCurrentGLFunctions();
    double engine = 0;
    double reference = 0;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            state.Commit();
        auto const middle = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            plain.Commit(gl);
            benchmark::DoNotOptimize(plain.applied.data());
        }
        auto const end = Clock::now();
        engine += Seconds(middle - start);
        reference += Seconds(end - middle);
    }
    Report(io_state, engine, reference);
}

// A pass that changes three states and restores them lazily: three pushes apply at once, the pops wait, and
// the commit applies the three restores. The plain code makes the same six calls from two walks.
void ContextStateCommitThreeChanged(benchmark::State& io_state)
{
    NoOpContext context;
    vek::ScopedContextUser user(context);
    vek::ContextState state;
    PlainStates plain;
    vek::GLFunctions const& gl = vek::GetCurrentGLFunctions();
    double engine = 0;
    double reference = 0;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            state.DepthTest.Push(true);
            state.Blend.Push(true);
            state.Program.Push(7);
            state.Program.Pop();
            state.Blend.Pop();
            state.DepthTest.Pop();
            state.Commit();
        }
        auto const middle = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            plain.wanted[6] = 1;
            plain.wanted[16] = 1;
            plain.wanted[5] = 7;
            plain.Commit(gl);
            plain.wanted[6] = 0;
            plain.wanted[16] = 0;
            plain.wanted[5] = 0;
            plain.Commit(gl);
            benchmark::DoNotOptimize(plain.applied.data());
        }
        auto const end = Clock::now();
        engine += Seconds(middle - start);
        reference += Seconds(end - middle);
    }
    Report(io_state, engine, reference);
}

} // namespace

BENCHMARK(ContextStateCommitNothingPending);
BENCHMARK(ContextStateCommitThreeChanged);
