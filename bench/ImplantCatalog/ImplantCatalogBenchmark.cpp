// The implant library's two heavy steps: reading product-line documents of about 1 MB and 10 MB (500 and 3,000
// implants) into the catalogue tree, beside QJsonDocument::fromJson of the same bytes (the parse alone), with the
// peak resident memory of a read; and the refresh's byte comparison of two equal 100 MB files, beside reading both
// files once in the same chunks without comparing.
#include "ImplantCatalog/Internal/FileComparison.h"
#include "ImplantCatalog/Internal/ManufacturerLoader.h"
#include "ImplantCatalog/Manufacturer.h"
#include "ImplantCatalog/tests/ProductLineDocuments.h"
#include "testsupport/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Peak resident memory of the process from /proc, in MiB.
double peakMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

// Lets the peak start again from what the process holds now.
void resetPeakMemory()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The calling thread's CPU time, which a loaded machine disturbs less than the wall clock.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// A product line of the given number of implants, each with the given number of screw parts, in twelve groups.
struct Document
{
    TestSupport::TempDir dir{"vek-implant-bench"};
    QString path = QString::fromStdString(dir.file("Alpha.json").string());
    QByteArray bytes;

    Document(int implants, int parts)
    {
        QJsonArray list;
        for (int n = 0; n < implants; ++n) {
            QJsonObject one = ImplantCatalogTest::implant(n);
            one.insert("OcclusalDiameter", 3.0 + 0.25 * (n % 6));
            one.insert("IsStraight", n % 2 == 0);
            one.insert("CatalogLength", 6.0 + (n * 7) % 13);
            QJsonArray screwParts;
            for (int part = 0; part < parts; ++part)
                screwParts.append(QJsonObject{{"ApicalDiameter", 3.0 + part * 0.01},
                                              {"OcclusalDiameter", 3.1 + part * 0.01},
                                              {"Length", 0.5 + part * 0.001}});
            one.insert("Parts", screwParts);
            list.append(one);
        }
        bytes = QJsonDocument(ImplantCatalogTest::document(QStringLiteral("Alpha"), list)).toJson();
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
};

Document& document(int implants, int parts)
{
    static std::map<int, std::unique_ptr<Document>> documents;
    auto& slot = documents[implants];
    if (!slot)
        slot = std::make_unique<Document>(implants, parts);
    return *slot;
}

void ReadProductLine(benchmark::State& state)
{
    application();
    Document& input = document(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The peak of one read from a trimmed heap, measured apart: trimming inside the timed loop would make every
    // timed read fault its memory in afresh.
    double peak = 0.0;
    {
        resetPeakMemory();
        const double before = peakMiB();
        ImplantCatalog::Internal::ManufacturerLoader loader(input.path, ImplantCatalogTest::ManufacturerId,
                                                            QStringLiteral("Alpha"));
        loader.load();
        peak = peakMiB() - before;
    }
    Clock::duration loadTime{};
    Clock::duration parseTime{};
    double loadCpu = 0.0;
    double parseCpu = 0.0;
    for (auto _ : state) {
        const auto loadStart = Clock::now();
        const double loadCpuStart = threadCpuMs();
        ImplantCatalog::Internal::ManufacturerLoader loader(input.path, ImplantCatalogTest::ManufacturerId,
                                                            QStringLiteral("Alpha"));
        if (!loader.load())
            state.SkipWithError("the document did not load");
        benchmark::DoNotOptimize(loader.getManufacturer().get());
        loadTime += Clock::now() - loadStart;
        loadCpu += threadCpuMs() - loadCpuStart;

        const auto parseStart = Clock::now();
        const double parseCpuStart = threadCpuMs();
        const QJsonDocument parsed = QJsonDocument::fromJson(input.bytes);
        benchmark::DoNotOptimize(parsed.isObject());
        parseTime += Clock::now() - parseStart;
        parseCpu += threadCpuMs() - parseCpuStart;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double loadMs = milliseconds(loadTime) / iterations;
    const double parseMs = milliseconds(parseTime) / iterations;
    state.counters["document_MB"] = input.bytes.size() / 1e6;
    state.counters["load_ms"] = loadMs;
    state.counters["fromJson_ms"] = parseMs;
    state.counters["ratio"] = parseMs > 0 ? loadMs / parseMs : 0.0;
    state.counters["load_cpu_ms"] = loadCpu / iterations;
    state.counters["fromJson_cpu_ms"] = parseCpu / iterations;
    state.counters["cpu_ratio"] = parseCpu > 0 ? loadCpu / parseCpu : 0.0;
    state.counters["load_peak_rise_MiB"] = peak;
}

BENCHMARK(ReadProductLine)->Args({500, 5})->Args({3000, 11})->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain reference: both files read once in the comparison's chunks, nothing compared.
qint64 readInChunks(QFile& first, QFile& second, qint64 chunk)
{
    qint64 total = 0;
    while (true) {
        const QByteArray a = first.read(chunk);
        const QByteArray b = second.read(chunk);
        total += a.size() + b.size();
        if (a.isEmpty())
            return total;
    }
}

void CompareRefreshedDocument(benchmark::State& state)
{
    static TestSupport::TempDir dir("vek-implant-compare");
    const QString firstPath = QString::fromStdString(dir.file("Alpha.json").string());
    const QString secondPath = firstPath + ".tmp";
    const qint64 size = 100LL * 1024 * 1024;
    if (!QFile::exists(secondPath)) {
        QByteArray block(1 << 20, 'x');
        for (int i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 131) >> 3);
        for (const QString& path : {firstPath, secondPath}) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            for (qint64 written = 0; written < size; written += block.size())
                file.write(block);
        }
    }
    const qint64 chunk = 1 << 20;
    Clock::duration compareTime{};
    Clock::duration readTime{};
    for (auto _ : state) {
        {
            // Equal files are the comparison's worst case: every byte is read.
            const auto start = Clock::now();
            if (!ImplantCatalog::Internal::haveEqualBytes(firstPath, secondPath, size))
                state.SkipWithError("equal files compared unequal");
            compareTime += Clock::now() - start;
        }
        {
            QFile first(firstPath);
            QFile second(secondPath);
            first.open(QIODevice::ReadOnly);
            second.open(QIODevice::ReadOnly);
            const auto start = Clock::now();
            benchmark::DoNotOptimize(readInChunks(first, second, chunk));
            readTime += Clock::now() - start;
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    const double compareS = milliseconds(compareTime) / iterations / 1000.0;
    const double readS = milliseconds(readTime) / iterations / 1000.0;
    const double megabytes = 2.0 * size / 1e6;
    state.counters["compare_MB_per_s"] = compareS > 0 ? megabytes / compareS : 0.0;
    state.counters["read_MB_per_s"] = readS > 0 ? megabytes / readS : 0.0;
    state.counters["ratio"] = readS > 0 ? compareS / readS : 0.0;
}

BENCHMARK(CompareRefreshedDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
