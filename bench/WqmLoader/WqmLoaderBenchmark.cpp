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

// Times the subject (as the benchmark's manual time) and the reference in the same iterations, and reports the
// subject's rate, the reference's, and how many times longer the subject takes. Returns the subject's seconds.
template <typename Subject, typename Reference>
double Compare(benchmark::State& io_state, std::size_t i_bytes, const char* i_referenceName, Subject i_subject,
               Reference i_reference)
{
    double subjectSeconds = 0.0;
    double referenceSeconds = 0.0;
    for (auto _ : io_state) {
        Clock::time_point start = Clock::now();
        i_subject();
        const double subject = Seconds(start);
        io_state.SetIterationTime(subject);
        subjectSeconds += subject;

        start = Clock::now();
        i_reference();
        referenceSeconds += Seconds(start);
    }
    const double iterations = static_cast<double>(io_state.iterations());
    io_state.SetBytesProcessed(static_cast<std::int64_t>(io_state.iterations()) * static_cast<std::int64_t>(i_bytes));
    io_state.counters["ref_MB/s"] = iterations * double(i_bytes) / referenceSeconds / 1.0e6;
    io_state.counters["ref_ms"] = referenceSeconds / iterations * 1.0e3;
    io_state.counters["ratio"] = subjectSeconds / referenceSeconds;
    io_state.SetLabel(std::string("reference: ") + i_referenceName);
    return subjectSeconds;
}

void Inflate(const std::string& i_compressed, std::vector<unsigned char>& io_inflated, const unsigned char* ip_source)
{
    uLongf size = static_cast<uLongf>(io_inflated.size());
    if (uncompress(io_inflated.data(), &size, ip_source, static_cast<uLong>(i_compressed.size())) != Z_OK) {
        throw std::runtime_error("the sample does not inflate");
    }
    benchmark::DoNotOptimize(io_inflated.data());
}

void Decipher(const std::string& i_enciphered, std::string& io_copy, std::uint32_t i_key)
{
    io_copy = i_enciphered;
    unsigned char* const bytes = reinterpret_cast<unsigned char*>(&io_copy[0]);
    vantorel::SaxDecryption::Decrypt(bytes, bytes, io_copy.size(), i_key);
    benchmark::DoNotOptimize(io_copy.data());
}

void ReadToEnd(std::istream& io_stream, std::vector<char>& io_chunk)
{
    while (io_stream.read(io_chunk.data(), static_cast<std::streamsize>(io_chunk.size())) || io_stream.gcount() > 0) {
        benchmark::DoNotOptimize(io_chunk.data());
    }
}

void LoadFile(benchmark::State& io_state)
{
    const Sample& sample = SampleOf(io_state.range(0));
    const std::uint32_t key = vantorel::SaxDecryption::GenerateKey(Password);
    std::string deciphered;
    std::vector<unsigned char> inflated(sample.inflatedSize);
    const double seconds = Compare(
        io_state, sample.file.size(), "decipher and inflate the whole arrays",
        [&] {
            std::istringstream stream(sample.file);
            std::vector<vek::FaceVertexMesh> meshes;
            if (vantorel::WqmLoader::Load(meshes, stream, Password) != vantorel::WqmLoadError::Success ||
                meshes.at(0).GetNumTriangles() != sample.triangles) {
                throw std::runtime_error("the sample did not load");
            }
            benchmark::DoNotOptimize(meshes.data());
        },
        [&] {
            Decipher(sample.enciphered, deciphered, key);
            // The compressed body follows the inner mark and 7 reserved bytes.
            Inflate(sample.compressed, inflated, reinterpret_cast<const unsigned char*>(deciphered.data()) + 9);
        });
    io_state.counters["triangles/s"] = double(io_state.iterations()) * double(sample.triangles) / seconds;
}

void DecipherStream(benchmark::State& io_state)
{
    const Sample& sample = SampleOf(io_state.range(0));
    const std::uint32_t key = vantorel::SaxDecryption::GenerateKey(Password);
    std::vector<char> chunk(65536);
    std::string copy;
    Compare(
        io_state, sample.enciphered.size(), "Decrypt over the whole array",
        [&] {
            std::istringstream source(sample.enciphered);
            vantorel::SaxStreamWrapper::InputStream stream = vantorel::SaxStreamWrapper::Create(source, key);
            ReadToEnd(stream, chunk);
        },
        [&] { Decipher(sample.enciphered, copy, key); });
}

void InflateStream(benchmark::State& io_state)
{
    const Sample& sample = SampleOf(io_state.range(0));
    std::vector<char> chunk(65536);
    std::vector<unsigned char> inflated(sample.inflatedSize);
    Compare(
        io_state, sample.compressed.size(), "zlib uncompress over the whole array",
        [&] {
            std::istringstream source(sample.compressed);
            vek::ZlibStreamWrapper::InputStream stream = vek::ZlibStreamWrapper::Decompress(source);
            ReadToEnd(stream, chunk);
        },
        [&] {
            Inflate(sample.compressed, inflated, reinterpret_cast<const unsigned char*>(sample.compressed.data()));
        });
}

} // namespace

BENCHMARK(LoadFile)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DecipherStream)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(InflateStream)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
