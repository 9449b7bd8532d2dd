// Baking into and reading from a keyed project store, against plain file writes and reads of the same bytes,
// so the cost of hashing, encryption and the database is known.
#include "vek/revisions/SQLite3FragmentStore.h"

#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <random>

namespace {

// Times a keyed fragment store against plain files of the same size, with one writing and one
// reading benchmark on either side. Each benchmark takes its size from the argument, fills a
// buffer from a seeded generator, sets up its own temporary folder before the timed loop and
// reports bytes per second. The key and the contents are computed the same way in every run, so
// runs work on the same data.
vek::EncryptionKey BenchKey()
{
    vek::EncryptionKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<unsigned char>(i * 13 + 1);
    }
    return key;
}

std::string Content(std::size_t i_size, unsigned i_seed)
{
    std::mt19937 random(i_seed);
    std::string bytes(i_size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

// The store's files lie inside i_dir, so callers declare the folder first; reverse destruction
// then lets go of the store before the folder.
std::shared_ptr<vek::SQLite3FragmentStore> NewStore(const TestSupport::TempDir& i_dir)
{
    return std::make_shared<vek::SQLite3FragmentStore>(i_dir.file("bench.vantorel").string(),
                                                       i_dir.path().string() + "/", BenchKey(),
                                                       vek::SQLite3FragmentStore::OpenMode::CreateNew);
}

void BakeIntoKeyedStore(benchmark::State& io_state)
{
    const std::size_t size = static_cast<std::size_t>(io_state.range(0));
    TestSupport::TempDir dir("vek-bench");
    auto store = NewStore(dir);
    const std::string content = Content(size, 1);
    unsigned round = 0;
    for (auto _ : io_state) {
        vek::FragmentBuilder builder = store->AddFragment("application/octet-stream");
        builder.GetOutputStream().write(content.data(), static_cast<std::streamsize>(size));
        // A changed first byte makes every round a new blob.
        builder.GetOutputStream().put(static_cast<char>(++round));
        // The single byte repeats after 256 rounds, so round 257 puts the same 1 as round 1; the
        // whole counter after it keeps the two contents apart.
        builder.GetOutputStream().write(reinterpret_cast<const char*>(&round), sizeof round);
        benchmark::DoNotOptimize(builder.Bake());
    }
    io_state.SetBytesProcessed(static_cast<int64_t>(io_state.iterations() * size));
}

void ReadFromKeyedStore(benchmark::State& io_state)
{
    const std::size_t size = static_cast<std::size_t>(io_state.range(0));
    TestSupport::TempDir dir("vek-bench");
    auto store = NewStore(dir);
    vek::FragmentBuilder builder = store->AddFragment("application/octet-stream");
    const std::string content = Content(size, 2);
    builder.GetOutputStream().write(content.data(), static_cast<std::streamsize>(size));
    const vek::Fragment fragment = builder.Bake();
    std::string buffer(65536, '\0');
    for (auto _ : io_state) {
        vek::FragmentInputStream stream = fragment.GetInputStream();
        while (stream.read(&buffer[0], static_cast<std::streamsize>(buffer.size())) || stream.gcount() > 0) {
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    io_state.SetBytesProcessed(static_cast<int64_t>(io_state.iterations() * size));
}

void WritePlainFile(benchmark::State& io_state)
{
    const std::size_t size = static_cast<std::size_t>(io_state.range(0));
    TestSupport::TempDir dir("vek-bench");
    const std::string content = Content(size, 3);
    unsigned round = 0;
    for (auto _ : io_state) {
        // Names cycle through 64 files, so round 65 truncates the file of round 1 and disk use
        // stays bounded. The stream closes at the end of each round, inside the timing.
        std::ofstream file(dir.file("plain" + std::to_string(++round % 64)), std::ios::binary | std::ios::trunc);
        file.write(content.data(), static_cast<std::streamsize>(size));
    }
    io_state.SetBytesProcessed(static_cast<int64_t>(io_state.iterations() * size));
}

void ReadPlainFile(benchmark::State& io_state)
{
    const std::size_t size = static_cast<std::size_t>(io_state.range(0));
    TestSupport::TempDir dir("vek-bench");
    const std::string content = Content(size, 4);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loop opens it.
    std::ofstream(dir.file("plain"), std::ios::binary).write(content.data(), static_cast<std::streamsize>(size));
    std::string buffer(65536, '\0');
    for (auto _ : io_state) {
        std::ifstream file(dir.file("plain"), std::ios::binary);
        // A short read sets the fail state but leaves its count in gcount. With 4096 bytes the
        // first read fails with a count of 4096 and the body still runs; the second counts 0 and
        // ends the loop.
        while (file.read(&buffer[0], static_cast<std::streamsize>(buffer.size())) || file.gcount() > 0) {
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    io_state.SetBytesProcessed(static_cast<int64_t>(io_state.iterations() * size));
}

} // namespace

BENCHMARK(BakeIntoKeyedStore)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadFromKeyedStore)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(WritePlainFile)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadPlainFile)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
