// Reading implant mesh files of about 10k, 100k and 1M triangles, and each of its layers alone over the same
// bytes: deciphering and inflating. Every benchmark times, in the same iterations, the plainest code doing the
// same work (the cipher or zlib called directly on whole arrays) and reports both rates and their ratio.
#include "WqmLoader/SaxDecryption.h"
#include "WqmLoader/SaxStreamWrapper.h"
#include "WqmLoader/WqmLoader.h"

#include "testsupport/wqm/WqmFileWriter.h"
#include "testsupport/wqm/WqmShapeEncoder.h"

#include "VekUtility/ZlibStreamWrapper.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::string Password = "bench4implant9xy";

struct Sample
{
    std::size_t triangles = 0;
    std::string file;
    // The file after its mark: the enciphered stream.
    std::string enciphered;
    // The zlib body inside the deciphered stream, and what it inflates to.
    std::string compressed;
    std::size_t inflatedSize = 0;
};

// The same triangles over points moved by up to 20 micrometres, so that the deltas vary as on a scanned
// surface instead of repeating.
vek::FaceVertexMesh Roughened(const vek::FaceVertexMesh& i_shape)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<float> offset(-0.02f, 0.02f);
    vek::FaceVertexMesh rough;
    rough.Reserve(i_shape.GetNumPoints());
    for (const vek::Point<float, 3>& point : i_shape.GetPoints()) {
        rough.AddPoint(
            vek::Point<float, 3>(point.x() + offset(random), point.y() + offset(random), point.z() + offset(random)));
    }
    for (std::size_t triangle = 0; triangle < i_shape.GetNumTriangles(); ++triangle) {
        const vek::FaceVertexMesh::Triangle& corners = i_shape.GetTriangle(triangle);
        rough.AddTriangle(corners.GetVertexIndex(0), corners.GetVertexIndex(1), corners.GetVertexIndex(2));
    }
    return rough;
}

// Capped cylinders of segments x rings bands plus the caps: 10,000, 100,000 and 1,000,000 triangles.
const Sample& SampleOf(std::int64_t i_triangles)
{
    static std::map<std::int64_t, Sample> samples;
    auto found = samples.find(i_triangles);
    if (found != samples.end()) {
        return found->second;
    }
    std::uint32_t segments = 50;
    std::uint32_t rings = 99;
    if (i_triangles == 100000) {
        segments = 100;
        rings = 499;
    } else if (i_triangles == 1000000) {
        segments = 500;
        rings = 999;
    }
    const vek::FaceVertexMesh shape = Roughened(TestSupport::Wqm::CappedCylinder(2.0f, 11.0f, segments, rings));
    const std::string chunks = TestSupport::Wqm::MeshChunk(TestSupport::Wqm::EncodeClosedMesh(shape).coding);
    Sample sample;
    sample.triangles = shape.GetNumTriangles();
    sample.file = TestSupport::Wqm::File(chunks, Password);
    sample.enciphered = sample.file.substr(4);
    sample.compressed = TestSupport::Wqm::DecipheredStream(chunks).substr(9);
    sample.inflatedSize = 4 + chunks.size();
    return samples.emplace(i_triangles, std::move(sample)).first->second;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point i_start)
{
    return std::chrono::duration<double>(Clock::now() - i_start).count();
}

// Reports the subject's rate (manual time), the reference's, and how many times longer the subject takes.
void Report(benchmark::State& io_state, double i_subjectSeconds, double i_referenceSeconds, std::size_t i_bytes)
{
    const double iterations = static_cast<double>(io_state.iterations());
    io_state.SetBytesProcessed(static_cast<std::int64_t>(io_state.iterations()) * static_cast<std::int64_t>(i_bytes));
    io_state.counters["ref_MB/s"] = iterations * double(i_bytes) / i_referenceSeconds / 1.0e6;
    io_state.counters["ref_ms"] = i_referenceSeconds / iterations * 1.0e3;
    io_state.counters["ratio"] = i_subjectSeconds / i_referenceSeconds;
}

void DecipherAndInflateDirectly(const Sample& i_sample, std::uint32_t i_key, std::string& io_deciphered,
                                std::vector<unsigned char>& io_inflated)
{
    io_deciphered = i_sample.enciphered;
    unsigned char* const bytes = reinterpret_cast<unsigned char*>(&io_deciphered[0]);
    vantorel::SaxDecryption::Decrypt(bytes, bytes, io_deciphered.size(), i_key);
    uLongf size = static_cast<uLongf>(io_inflated.size());
    if (uncompress(io_inflated.data(), &size, bytes + 9, static_cast<uLong>(io_deciphered.size() - 9)) != Z_OK) {
        throw std::runtime_error("the sample does not inflate");
    }
}

void LoadFile(benchmark::State& io_state)
{
    const Sample& sample = SampleOf(io_state.range(0));
    const std::uint32_t key = vantorel::SaxDecryption::GenerateKey(Password);
    std::string deciphered;
    std::vector<unsigned char> inflated(sample.inflatedSize);
    double referenceSeconds = 0.0;
    double subjectSeconds = 0.0;
    for (auto _ : io_state) {
        const Clock::time_point subjectStart = Clock::now();
        std::istringstream stream(sample.file);
        std::vector<vek::FaceVertexMesh> meshes;
        if (vantorel::WqmLoader::Load(meshes, stream, Password) != vantorel::WqmLoadError::Success ||
            meshes.at(0).GetNumTriangles() != sample.triangles) {
            io_state.SkipWithError("the sample did not load");
            break;
        }
        benchmark::DoNotOptimize(meshes.data());
        const double subject = Seconds(subjectStart);
        io_state.SetIterationTime(subject);
        subjectSeconds += subject;

        const Clock::time_point referenceStart = Clock::now();
        DecipherAndInflateDirectly(sample, key, deciphered, inflated);
        benchmark::DoNotOptimize(inflated.data());
        referenceSeconds += Seconds(referenceStart);
    }
    Report(io_state, subjectSeconds, referenceSeconds, sample.file.size());
    io_state.counters["triangles/s"] = double(io_state.iterations()) * double(sample.triangles) / subjectSeconds;
    io_state.SetLabel("reference: decipher and inflate whole arrays");
}

void DecipherStream(benchmark::State& io_state)
{
    const Sample& sample = SampleOf(io_state.range(0));
    const std::uint32_t key = vantorel::SaxDecryption::GenerateKey(Password);
    std::vector<char> chunk(65536);
    std::string copy;
    double referenceSeconds = 0.0;
    double subjectSeconds = 0.0;
    for (auto _ : io_state) {
        const Clock::time_point subjectStart = Clock::now();
        std::istringstream source(sample.enciphered);
        vantorel::SaxStreamWrapper::InputStream stream = vantorel::SaxStreamWrapper::Create(source, key);
        while (stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || stream.gcount() > 0) {
            benchmark::DoNotOptimize(chunk.data());
        }
        const double subject = Seconds(subjectStart);
        io_state.SetIterationTime(subject);
        subjectSeconds += subject;

        const Clock::time_point referenceStart = Clock::now();
        copy = sample.enciphered;
        unsigned char* const bytes = reinterpret_cast<unsigned char*>(&copy[0]);
        vantorel::SaxDecryption::Decrypt(bytes, bytes, copy.size(), key);
        benchmark::DoNotOptimize(copy.data());
        referenceSeconds += Seconds(referenceStart);
    }
    Report(io_state, subjectSeconds, referenceSeconds, sample.enciphered.size());
    io_state.SetLabel("reference: Decrypt over the whole array");
}

void InflateStream(benchmark::State& io_state)
{
    const Sample& sample = SampleOf(io_state.range(0));
    std::vector<char> chunk(65536);
    std::vector<unsigned char> inflated(sample.inflatedSize);
    double referenceSeconds = 0.0;
    double subjectSeconds = 0.0;
    for (auto _ : io_state) {
        const Clock::time_point subjectStart = Clock::now();
        std::istringstream source(sample.compressed);
        vek::ZlibStreamWrapper::InputStream stream = vek::ZlibStreamWrapper::Decompress(source);
        while (stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || stream.gcount() > 0) {
            benchmark::DoNotOptimize(chunk.data());
        }
        const double subject = Seconds(subjectStart);
        io_state.SetIterationTime(subject);
        subjectSeconds += subject;

        const Clock::time_point referenceStart = Clock::now();
        uLongf size = static_cast<uLongf>(inflated.size());
        uncompress(inflated.data(), &size, reinterpret_cast<const Bytef*>(sample.compressed.data()),
                   static_cast<uLong>(sample.compressed.size()));
        benchmark::DoNotOptimize(inflated.data());
        referenceSeconds += Seconds(referenceStart);
    }
    Report(io_state, subjectSeconds, referenceSeconds, sample.compressed.size());
    io_state.SetLabel("reference: zlib uncompress over the whole array");
}

} // namespace

BENCHMARK(LoadFile)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DecipherStream)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(InflateStream)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
