// The project delta of an order on generated project files of about 10, 50 and 200 MB, after 1 and 10 saves that
// each change 1% of the fragments: wall time and delta size, beside zlib compressing the same new fragment bytes
// in memory (the least work any delta of those bytes must do).
#include "Ordering/Internal/ProjectDeltaCreator.h"

#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "testsupport/ProjectFileWriter.h"
#include "testsupport/TempDir.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int FragmentCount = 1000;
// One percent of the fragments, which is 10 per save.
constexpr int FragmentsPerSave = FragmentCount / 100;

std::string fragmentName(int i)
{
    return "object-" + std::to_string(i);
}

// Fragment content that compresses like object documents do: words from a small table, varied per fragment and
// per save.
std::string content(int fragment, int save, std::size_t size)
{
    static const char* const words[] = {"Implant", "Position", "0.125", "Axis",  "-3.5", "Library",
                                        "Tube",    "<x>",      "</x>",  "Guide", "17",   "Surface"};
    std::string text;
    // The loop stops at the first word that reaches the size. The longest word and its space add 9
    // characters, so the text overshoots by at most 8 and the spare 16 avoid a reallocation.
    text.reserve(size + 16);
    // The seed depends only on fragment and save, so the same pair gives the same text in every
    // run. Fragment 3 at save 1 starts from 128487.
    unsigned state = static_cast<unsigned>(fragment * 7919 + save * 104729 + 1);
    while (text.size() < size) {
        state = state * 1664525u + 1013904223u;
        // The upper bits choose the word because the low bits of such a generator repeat after
        // short periods. Unsigned overflow in the step above wraps by definition.
        text += words[(state >> 16) % (sizeof(words) / sizeof(words[0]))];
        text += ' ';
    }
    text.resize(size);
    return text;
}

// One generated project on disk: the working file with all saves applied, a copy from before the
// first save, and the path for the delta. The folder is declared first because the paths are
// initialised from it, and it is removed last.
struct OrderProject
{
    TestSupport::TempDir dir{"vek-ordering-bench"};
    QString working = QString::fromStdString(dir.file("A1.dat").string());
    QString original = QString::fromStdString(dir.file("A1.dat.bak").string());
    QString delta = QString::fromStdString(dir.file("A1.dat.delta").string());
    std::vector<std::string> newFragments;

    OrderProject(int megabytes, int saves)
    {
        // Integer division: 10 MB gives 10485 bytes per fragment and 200 MB gives 209715.
        const std::size_t size = static_cast<std::size_t>(megabytes) * 1024 * 1024 / FragmentCount;
        {
            TestSupport::ProjectFileWriter writer = TestSupport::ProjectFileWriter::createFile(working.toStdString());
            for (int i = 0; i < FragmentCount; ++i)
                writer.addFragment(fragmentName(i), content(i, 0, size), "application/octet-stream", false);
            writer.commit();
        }
        // The copy must come after the commit and before any save, since it is the state the delta
        // is measured against. The block above has already ended the first writer.
        QFile::copy(working, original);
        const auto store =
            std::make_shared<vek::SQLite3FragmentStore>(working.toStdString(), dir.path().string() + "/",
                                                        vek::EncryptionKey(vantorel::GetProjectSchemaEncryptionKey()),
                                                        vek::SQLite3FragmentStore::OpenMode::OpenExisting);
        TestSupport::ProjectFileWriter writer(store);
        // The new writer starts from the index of the head revision, so each save replaces entries
        // in the full list instead of starting an empty one.
        writer.index() =
            vek::ProjectLog::Open(vek::FragmentBasedProjectRevisionStore::Create(store)).GetHead().GetIndex();
        for (int save = 1; save <= saves; ++save) {
            for (int k = 0; k < FragmentsPerSave; ++k) {
                // Save 1 replaces fragments 0 to 9 and save 10 replaces 90 to 99. No fragment is
                // changed twice until the modulo wraps after 100 saves, so ten saves leave 100
                // distinct new fragments.
                const int i = ((save - 1) * FragmentsPerSave + k) % FragmentCount;
                newFragments.push_back(content(i, save, size));
                writer.removeIndexEntry(fragmentName(i));
                writer.addFragment(fragmentName(i), newFragments.back(), "application/octet-stream", false);
            }
            writer.commit();
        }
    }
};

OrderProject& project(int megabytes, int saves)
{
    // Projects are built on first request and kept until the process ends, so the costly
    // generation happens once per size and save count, outside the timed loop.
    static std::map<std::pair<int, int>, std::unique_ptr<OrderProject>> projects;
    auto& slot = projects[{megabytes, saves}];
    if (!slot)
        slot = std::make_unique<OrderProject>(megabytes, saves);
    return *slot;
}

uLong compressInMemory(const std::vector<std::string>& fragments)
{
    uLong total = 0;
    std::vector<Bytef> output;
    for (const std::string& fragment : fragments) {
        // compress2 reads this as the buffer's capacity and overwrites it with the compressed
        // length, so it is set anew for each fragment. compressBound gives the worst case, which
        // rules out a buffer that is too small.
        uLongf size = compressBound(static_cast<uLong>(fragment.size()));
        output.resize(size);
        if (compress2(output.data(), &size, reinterpret_cast<const Bytef*>(fragment.data()),
                      static_cast<uLong>(fragment.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
            return 0;
        total += size;
    }
    return total;
}

void CreateProjectDelta(benchmark::State& state)
{
    const int megabytes = static_cast<int>(state.range(0));
    const int saves = static_cast<int>(state.range(1));
    OrderProject& order = project(megabytes, saves);
    using Clock = std::chrono::steady_clock;
    // The framework's own time covers both sides of an iteration, so each side is also summed
    // here.
    Clock::duration deltaTime{};
    Clock::duration zlibTime{};
    uLong zlibBytes = 0;
    bool zlibFirst = false;
    for (auto _ : state) {
        // Alternating which side goes first, so that a warm cache favours neither.
        const auto runZlib = [&] {
            const auto start = Clock::now();
            zlibBytes = compressInMemory(order.newFragments);
            zlibTime += Clock::now() - start;
        };
        if (zlibFirst)
            runZlib();
        const auto start = Clock::now();
        const bool written = Ordering::Internal::createProjectDelta(order.working, order.original, order.delta);
        deltaTime += Clock::now() - start;
        if (!zlibFirst)
            runZlib();
        // The delta starts first in iterations 1 and 3, zlib in iteration 2.
        zlibFirst = !zlibFirst;
        // compressInMemory returns 0 when any fragment fails, so zero bytes count as an error
        // here, just like an unwritten delta.
        if (!written || zlibBytes == 0) {
            state.SkipWithError("delta or compression failed");
            break;
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    const double deltaMs = std::chrono::duration<double, std::milli>(deltaTime).count() / iterations;
    const double zlibMs = std::chrono::duration<double, std::milli>(zlibTime).count() / iterations;
    // Read once after the loop, so it is the size of the delta file as the last iteration left it.
    const auto deltaBytes = QFileInfo(order.delta).size();
    state.counters["delta_ms"] = deltaMs;
    state.counters["zlib_ms"] = zlibMs;
    state.counters["ratio"] = zlibMs > 0 ? deltaMs / zlibMs : 0.0;
    state.counters["delta_bytes"] = static_cast<double>(deltaBytes);
    state.counters["zlib_bytes"] = static_cast<double>(zlibBytes);
    std::printf("%d MB, %d saves: delta %.1f ms, %lld bytes; zlib of the new fragments %.1f ms, %lu bytes; "
                "time ratio %.2f\n",
                megabytes, saves, deltaMs, static_cast<long long>(deltaBytes), zlibMs, zlibBytes,
                zlibMs > 0 ? deltaMs / zlibMs : 0.0);
}

// Six combinations of size and save count, each run for three iterations.
BENCHMARK(CreateProjectDelta)->ArgsProduct({{10, 50, 200}, {1, 10}})->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
