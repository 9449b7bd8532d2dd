// The first end-to-end baseline on the default sample (400 × 400 × 200 voxels): writing it, loading it, saving it
// unchanged and after one change, decoding its slices and stacking them into an image block.
#include "tools/make-sample-planning/SampleContent.h"
#include "tools/make-sample-planning/SampleWriter.h"

#include "Core/Progress.h"
#include "Loading/Loading.h"
#include "Model/Document.h"
#include "Model/Dom/Implant.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "Saving/Saver.h"
#include "VekUtility/MemoryStream.h"
#include "vek/bitmap/JpegImageCodec.h"
#include "vek/imaging/BitmapSourcesDenseVolumeSource.h"
#include "vek/imaging/CreateImageBlock.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <malloc.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using SamplePlanning::SampleSize;

// The Qt application, a scratch folder and one default sample, made once for all benchmarks.
class Environment
{
public:
    static Environment& get()
    {
        static Environment environment;
        return environment;
    }

    QString newPath(const QString& name) { return m_folder.filePath(name + QString::number(m_files++) + ".vantorel"); }
    const QString& sample() const { return m_sample; }

    // A private copy of the default sample, for benchmarks that save.
    QString copyOfSample()
    {
        const QString copy = newPath("copy");
        if (!QFile::copy(m_sample, copy))
            throw std::runtime_error("cannot copy the sample");
        return copy;
    }

private:
    Environment() : m_application(m_argc, m_argv)
    {
        QCoreApplication::setApplicationVersion(QString::fromLatin1(SamplePlanning::kApplicationVersion));
        m_sample = newPath("sample");
        QString error;
        std::string head;
        if (!m_folder.isValid() ||
            !SamplePlanning::writeSamplePlanning(m_sample, SampleSize::Default, false, error, head))
            throw std::runtime_error("cannot write the default sample: " + error.toStdString());
    }

    int m_argc = 1;
    char m_name[16] = "bench";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_application;
    QTemporaryDir m_folder;
    QString m_sample;
    int m_files = 0;
};

// Peak and current resident memory of the process from /proc, in MiB.
double statusMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::char_traits<char>::length(field))) / 1024.0;
    }
    return 0.0;
}

// Hands freed memory back to the system and lets the peak resident memory start again from what is left, so
// that the peak of what follows is not hidden by pages an earlier benchmark left behind.
void resetPeakMemory()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

bool load(const QString& path, Model::Document& document)
{
    return Loading::load(path, document, std::make_shared<Core::Progress>(false));
}

bool save(Model::Document& document)
{
    Saving::Saver saver;
    return saver.save(document.getPath(), document, std::make_shared<Core::Progress>(false));
}

std::shared_ptr<Model::Dom::Implant> firstImplant(const Model::Document& document)
{
    for (const auto& item : document.getIndex()) {
        if (auto implant = std::dynamic_pointer_cast<Model::Dom::Implant>(item))
            return implant;
    }
    return nullptr;
}

// The slice fragments of the sample, read into memory: each a 4-byte header and a JPEG stream.
std::vector<std::string> readSliceFragments(const QString& path)
{
    auto store = std::make_shared<vek::SQLite3FragmentStore>(
        QFile::encodeName(path).toStdString(), QFile::encodeName(QFileInfo(path).absolutePath() + "/").toStdString(),
        vantorel::GetProjectSchemaEncryptionKey(), vek::SQLite3FragmentStore::OpenMode::OpenExisting);
    const vek::ProjectLog log = vek::ProjectLog::Open(vek::FragmentBasedProjectRevisionStore::Create(store));
    const SamplePlanning::Phantom phantom;
    const SamplePlanning::SampleContent content = SamplePlanning::makeSampleContent(phantom, SampleSize::Default);
    std::vector<std::string> fragments;
    for (const vantorel::SliceImage& slice : content.scan->SliceImages) {
        vek::FragmentInputStream input = log.GetHead().GetFragmentByName(slice.ImageId.GetValue()).GetInputStream();
        fragments.emplace_back(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
    }
    return fragments;
}

std::vector<std::shared_ptr<vek::IBitmapSource>> decode(const std::vector<std::string>& fragments)
{
    std::vector<std::shared_ptr<vek::IBitmapSource>> slices;
    slices.reserve(fragments.size());
    for (const std::string& fragment : fragments) {
        vek::MemoryStream stream(const_cast<char*>(fragment.data()) + 4, fragment.size() - 4);
        slices.push_back(std::make_shared<vek::CachedBitmapSource>(vek::JpegImageCodec::Decode(stream)));
    }
    return slices;
}

void GenerateDefaultSample(benchmark::State& state)
{
    Environment& environment = Environment::get();
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = environment.newPath("generated");
        state.ResumeTiming();
        QString error;
        std::string head;
        if (!SamplePlanning::writeSamplePlanning(path, SampleSize::Default, false, error, head))
            state.SkipWithError(error.toStdString().c_str());
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
}

void LoadDefaultSample(benchmark::State& state)
{
    Environment& environment = Environment::get();
    double peak = 0.0;
    double growth = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<Model::Document>();
        resetPeakMemory();
        const double before = statusMiB("VmRSS:");
        state.ResumeTiming();
        if (!load(environment.sample(), *document))
            state.SkipWithError("loading failed");
        state.PauseTiming();
        const double highest = statusMiB("VmHWM:");
        peak = std::max(peak, highest);
        growth = std::max(growth, highest - before);
        document->setClosed();
        document.reset();
        state.ResumeTiming();
    }
    // The process's peak during a load, and how far a load raised it above what the process held before.
    state.counters["peak_rss_MiB"] = peak;
    state.counters["load_peak_MiB"] = growth;
}

void SaveUnchanged(benchmark::State& state)
{
    Environment& environment = Environment::get();
    Model::Document document;
    if (!load(environment.copyOfSample(), document)) {
        state.SkipWithError("loading failed");
        return;
    }
    for (auto _ : state) {
        if (!save(document))
            state.SkipWithError("saving failed");
    }
    document.setClosed();
}

void SaveAfterMovingOneImplant(benchmark::State& state)
{
    Environment& environment = Environment::get();
    Model::Document document;
    const std::shared_ptr<Model::Dom::Implant> implant =
        load(environment.copyOfSample(), document) ? firstImplant(document) : nullptr;
    if (!implant) {
        state.SkipWithError("loading failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        implant->setTransform(vek::Matrix<double>::Translate(0.1, 0.0, 0.0) * implant->getTransform());
        state.ResumeTiming();
        if (!save(document))
            state.SkipWithError("saving failed");
    }
    document.setClosed();
}

void DecodeAllSlices(benchmark::State& state)
{
    const std::vector<std::string> fragments = readSliceFragments(Environment::get().sample());
    for (auto _ : state)
        benchmark::DoNotOptimize(decode(fragments));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fragments.size()));
}

void BuildImageBlock(benchmark::State& state)
{
    const SamplePlanning::ScanGrid grid = SamplePlanning::scanGrid(SampleSize::Default);
    const auto slices = decode(readSliceFragments(Environment::get().sample()));
    const vek::BitmapSourcesDenseVolumeSource source(slices);
    const vek::VolumeOrientation orientation(vek::OrientedAxis3D(vek::Axis3D::X, false),
                                             vek::OrientedAxis3D(vek::Axis3D::Y, false),
                                             vek::OrientedAxis3D(vek::Axis3D::Z, false));
    const vek::Size<double, 3> voxelSize(grid.pixelSize, grid.pixelSize, grid.sliceSpacing);
    for (auto _ : state)
        benchmark::DoNotOptimize(vek::CreateImageBlock(source, voxelSize, orientation));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(grid.columns) * grid.rows * grid.slices * 2);
}

} // namespace

BENCHMARK(GenerateDefaultSample)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LoadDefaultSample)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SaveUnchanged)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SaveAfterMovingOneImplant)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DecodeAllSlices)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BuildImageBlock)->Unit(benchmark::kMillisecond)->Iterations(5);
