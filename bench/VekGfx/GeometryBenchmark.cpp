/*
 * Measures two unrelated things: loading generated triangles into a segmented geometry buffer, and
 * raising an event to a number of subscribers. StripSource produces the geometry on demand, while
 * the plain upload copies memory filled beforehand, so the engine's figure includes generating the
 * vertices. Both benchmarks read the clock three times per round, add up the two spans and report
 * their averages and ratio. The ratio compares times, so above 1 the engine is slower.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/Event.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/ScopedContextUser.h"

#include "testsupport/gl/EglTestContext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using vek::VertexAttribute;

// Triangle i of a strip-like list: vertices i, i + 1, i + 2 when shared, three vertices of its own otherwise;
// positions and normals.
class StripSource : public vek::IGeometrySource
{
public:
    StripSource(std::size_t i_triangles, bool i_shared) : m_triangles(i_triangles), m_shared(i_shared) {}

    vek::GeometryType GetGeometryType() const override { return vek::GeometryType::Triangles; }
    bool HasSharedVertices() const override { return m_shared; }
    // For a million triangles this is 1,000,002 vertices when shared and 3,000,000 otherwise.
    std::size_t GetUniqueVertexCount() const override { return m_shared ? m_triangles + 2 : 3 * m_triangles; }
    std::size_t GetPrimitiveCount() const override { return m_triangles; }
    vek::Flags<VertexAttribute> GetAvailableVertexData() const override
    {
        return VertexAttribute::Position3D | VertexAttribute::Normal;
    }
    vek::Rect<float, 3> GetBounds() const override { return vek::Rect<float, 3>(); }

    // Fills the sink with as many whole triangles as it allows and returns the numbers written.
    // The progress argument is ignored, so each call starts from vertex 0. Positions and normals
    // are both written without asking, so the sink must have been set up for both.
    vek::GeometryLoadingProgress GetGeometry(std::unique_ptr<vek::IInternalGeometryLoadingProgress>&,
                                             vek::GeometrySink const& i_sink) const override
    {
        std::size_t const triangles = std::min(i_sink.GetMaxPrimitives(), m_triangles);
        // The vertex count follows from the capped triangle count: a limit of 1000 triangles means
        // 1002 shared vertices or 3000 separate ones.
        std::size_t const vertices = m_shared ? triangles + 2 : 3 * triangles;
        auto positions = i_sink.GetPosition3D().begin();
        auto normals = i_sink.GetNormal().begin();
        for (std::size_t k = 0; k < vertices; ++k) {
            float const f = static_cast<float>(k);
            positions.Write({f, f * 0.5f, 0});
            normals.Write({0, 0, 1});
        }
        auto indices = i_sink.GetPrimitiveVertices().begin();
        // Triangle t uses vertices t, t + 1 and t + 2, so triangle 5 writes 5, 6, 7. Without
        // sharing no indices are written, as each three vertices in a row form a triangle.
        if (m_shared)
            for (std::size_t t = 0; t < triangles; ++t)
                for (unsigned int corner = 0; corner < 3; ++corner)
                    indices.Write(static_cast<unsigned int>(t) + corner);
        return vek::GeometryLoadingProgress(vertices, triangles);
    }

private:
    std::size_t m_triangles;
    bool m_shared;
};

// Loads a million triangles into a segmented buffer, and, on the same bytes, calls glBufferData once per
// buffer the load fills, from memory prepared beforehand.
void SegmentedLoad(benchmark::State& io_state)
{
    bool const shared = io_state.range(0) != 0;
    std::size_t const triangles = 1000000;
    auto const device = vek::Device::Create(std::make_unique<TestGL::EglTestContext>());
    vek::ScopedContextUser const user(device->GetContext());
    vek::GLFunctions const& gl = vek::GetCurrentGLFunctions();
    StripSource const source(triangles, shared);
    // A vertex takes 24 bytes: three floats of position and three of normal. Shared geometry comes
    // to 24,000,048 bytes plus 12,000,000 of 4-byte indices; unshared geometry is 72,000,000 bytes
    // with no indices.
    std::size_t const vertexBytes = source.GetUniqueVertexCount() * 24;
    std::size_t const indexBytes = shared ? 3 * triangles * 4 : 0;
    std::vector<char> const vertexData(vertexBytes, 1);
    std::vector<char> const indexData(indexBytes, 1);
    GLuint plainBuffers[2] = {0, 0};
    gl.glGenBuffers(2, plainBuffers);

    double engine = 0;
    double plain = 0;
    for (auto _ : io_state) {
        // Each round loads into a new buffer. Creating it comes before the first clock reading and
        // destroying it after the last, so neither is measured.
        auto const buffer = vek::SegmentedGeometryBuffer::Create(device, vek::GeometryType::Triangles);
        auto const start = Clock::now();
        buffer->Load(source, VertexAttribute::Position3D | VertexAttribute::Normal);
        // Both spans end with this call, so its cost falls on both sides alike.
        gl.glGetError();
        auto const middle = Clock::now();
        gl.glBindBuffer(GL_ARRAY_BUFFER, plainBuffers[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertexData.data(), GL_STATIC_DRAW);
        if (shared) {
            // The index bytes also go through GL_ARRAY_BUFFER, since an element array binding
            // belongs to the vertex array object and would change its state. For the upload alone
            // the target makes no difference to the bytes sent.
            gl.glBindBuffer(GL_ARRAY_BUFFER, plainBuffers[1]);
            gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indexData.data(), GL_STATIC_DRAW);
        }
        gl.glGetError();
        auto const end = Clock::now();
        engine += std::chrono::duration<double>(middle - start).count();
        plain += std::chrono::duration<double>(end - middle).count();
        benchmark::DoNotOptimize(buffer->GetPrimitiveCount());
    }
    gl.glDeleteBuffers(2, plainBuffers);
    double const runs = static_cast<double>(io_state.iterations());
    // Megabytes are millions of bytes here: about 36 per load when shared and 72 when not.
    double const megabytes = static_cast<double>(vertexBytes + indexBytes) / 1e6;
    io_state.counters["engine_MBps"] = megabytes * runs / engine;
    io_state.counters["plain_MBps"] = megabytes * runs / plain;
    io_state.counters["engine_triangles_per_s"] = static_cast<double>(triangles) * runs / engine;
    io_state.counters["plain_triangles_per_s"] = static_cast<double>(triangles) * runs / plain;
    io_state.counters["ratio"] = plain > 0 ? engine / plain : 0.0;
}
BENCHMARK(SegmentedLoad)->Arg(0)->Arg(1)->ArgName("shared")->Unit(benchmark::kMillisecond)->Iterations(5);

struct Sender
{
    vek::Event<Sender> changed;
};

// The listener keeps a pointer to its owner, handed over in the constructor, so a Subscriber must
// stay at one address while it listens.
class Subscriber
{
public:
    Subscriber() : m_listener(this) {}
    // Passing the counter on keeps the compiler from removing the call, in the engine's run and in
    // the plain one.
    void OnChanged(Sender const&) { benchmark::DoNotOptimize(++m_calls); }
    vek::EventListener<Subscriber>& Listener() { return m_listener; }

private:
    long m_calls = 0;
    vek::EventListener<Subscriber> m_listener;
};

constexpr int kGeometryBatch = 1000;

// Raises an event with n subscribers, and, as the plain reference, calls the same member function of the
// same subscribers through a vector.
void EventRaise(benchmark::State& io_state)
{
    auto const count = static_cast<std::size_t>(io_state.range(0));
    Sender sender;
    // Held by pointer so that growth of the vector does not move the subscribers. Declared after
    // sender, they are destroyed before the event they listen to.
    std::vector<std::unique_ptr<Subscriber>> subscribers;
    std::vector<Subscriber*> plainList;
    for (std::size_t i = 0; i < count; ++i) {
        subscribers.push_back(std::make_unique<Subscriber>());
        subscribers.back()->Listener().StartListening(sender.changed, &Subscriber::OnChanged);
        plainList.push_back(subscribers.back().get());
    }
    double engine = 0;
    double plain = 0;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        // A thousand raises share one pair of clock readings, so the cost of reading the clock
        // hardly shows in the result.
        for (int i = 0; i < kGeometryBatch; ++i)
            sender.changed.Raise(sender);
        auto const middle = Clock::now();
        for (int i = 0; i < kGeometryBatch; ++i)
            for (Subscriber* subscriber : plainList)
                subscriber->OnChanged(sender);
        auto const end = Clock::now();
        engine += std::chrono::duration<double>(middle - start).count();
        plain += std::chrono::duration<double>(end - middle).count();
    }
    // The figures are nanoseconds per raise, not per subscriber: with 100 subscribers, each covers
    // 100 calls.
    double const runs = static_cast<double>(io_state.iterations()) * kGeometryBatch;
    io_state.counters["engine_ns"] = engine * 1e9 / runs;
    io_state.counters["plain_ns"] = plain * 1e9 / runs;
    io_state.counters["ratio"] = plain > 0 ? engine / plain : 0.0;
}
BENCHMARK(EventRaise)->Arg(1)->Arg(10)->Arg(100);

} // namespace
