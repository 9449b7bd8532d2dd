// The first end-to-end baseline on the default sample (400 × 400 × 200 voxels): writing it, loading it (also with the
// journal of an unfinished write beside it), saving it unchanged and after one change, decoding its slices and
// stacking them into an image block.
#include "tools/make-sample-planning/SampleContent.h"
#include "tools/make-sample-planning/SampleWriter.h"

#include "Core/Progress.h"
#include "Loading/Loading.h"
#include "Model/Document.h"
#include "Model/Dom/Implant.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "Saving/Saver.h"
#include "VekUtility/MemoryStream.h"
#include "testsupport/InterruptedWrite.h"
#include "vek/bitmap/JpegImageCodec.h"
#include "vek/imaging/BitmapSourcesDenseVolumeSource.h"
#include "vek/imaging/CreateImageBlock.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/ProjectRevision.h"
#include "vek/revisions/SQLite3DerivedKeys.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <gdcmJPEG12Codec.h>
#include <gdcmJPEG16Codec.h>
#include <gdcmJPEG8Codec.h>
#include <gdcmTransferSyntax.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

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
    // An empty folder of its own; empty where it cannot be made.
    QString newFolder(const QString& name)
    {
        const QString folder = m_folder.filePath(name + QString::number(m_files++));
        return QDir().mkpath(folder) ? folder : QString();
    }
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

// Copies the bytes of the file at source into a new file at copy, flushed to disk if sync is set.
bool copyFile(const std::string& source, const std::string& copy, bool sync)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool copied = in >= 0 && out >= 0;
    std::vector<char> buffer(1 << 20);
    for (ssize_t got = copied ? ::read(in, buffer.data(), buffer.size()) : 0; copied && got > 0;
         got = ::read(in, buffer.data(), buffer.size()))
        copied = ::write(out, buffer.data(), static_cast<std::size_t>(got)) == got;
    copied = copied && (!sync || ::fsync(out) == 0);
    if (in >= 0)
        ::close(in);
    if (out >= 0)
        ::close(out);
    return copied;
}

// What a save of the file cannot do without: its bytes copied into a new file beside it, synced, and renamed over
// it. Seconds; negative when a step failed.
double saveFloorSeconds(const QString& path)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string source = QFile::encodeName(path).toStdString();
    const std::string copy = source + ".floor";
    const bool copied = copyFile(source, copy, true) && ::rename(copy.c_str(), (source + ".floor-done").c_str()) == 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::unlink(copy.c_str());
    ::unlink((source + ".floor-done").c_str());
    return copied ? seconds : -1.0;
}

// Saves after an edit beside the floor of their work, measured in turn in each iteration.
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
    double saves = 0.0;
    double floors = 0.0;
    std::uint64_t derivations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        implant->setTransform(vek::Matrix<double>::Translate(0.1, 0.0, 0.0) * implant->getTransform());
        state.ResumeTiming();
        const std::uint64_t derived = vek::SQLite3DerivedKeys::GetDerivationCount();
        const auto start = std::chrono::steady_clock::now();
        if (!save(document))
            state.SkipWithError("saving failed");
        saves += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        derivations += vek::SQLite3DerivedKeys::GetDerivationCount() - derived;
        state.PauseTiming();
        const double floor = saveFloorSeconds(document.getPath());
        if (floor < 0.0)
            state.SkipWithError("the floor's copy failed");
        floors += floor;
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["save ms"] = 1000.0 * saves / iterations;
    state.counters["floor ms"] = 1000.0 * floors / iterations;
    state.counters["save/floor"] = saves / floors;
    // A save reuses the key its document's opening derived: 0 is the aim.
    state.counters["derivations/save"] = static_cast<double>(derivations) / iterations;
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

// Decodes a slice fragment with GDCM's coder of the precision directly, into the buffer.
template <typename Coder>
void decodeWithGdcm(const std::string& fragment, gdcm::PixelFormat::ScalarType type, std::vector<char>& pixels)
{
    Coder coder;
    coder.gdcm::ImageCodec::SetPixelFormat(gdcm::PixelFormat(type));
    vek::MemoryStream input(const_cast<char*>(fragment.data()) + 4, fragment.size() - 4);
    gdcm::TransferSyntax unused;
    if (!coder.GetHeaderInfo(input, unused))
        throw std::runtime_error("no slice header");
    input.clear();
    input.seekg(0);
    const unsigned int* dimensions = coder.GetDimensions();
    pixels.resize(std::size_t(dimensions[0]) * dimensions[1] * coder.GetPixelFormat().GetPixelSize());
    vek::MemoryStream output(pixels.data(), pixels.size());
    if (!coder.DecodeByStreams(input, output))
        throw std::runtime_error("no slice image");
}

// What a load of the sample cannot do without: open its store, read every fragment of the head revision, decode
// every slice with GDCM directly on all cores, and copy the slices once into a block of the loaded block's size.
double loadFloorSeconds(const QString& path, const std::vector<std::string>& sliceNames, vek::PixelFormat format)
{
    const auto start = std::chrono::steady_clock::now();
    auto store = std::make_shared<vek::SQLite3FragmentStore>(
        QFile::encodeName(path).toStdString(), QFile::encodeName(QFileInfo(path).absolutePath() + "/").toStdString(),
        vantorel::GetProjectSchemaEncryptionKey(), vek::SQLite3FragmentStore::OpenMode::OpenExisting);
    const vek::ProjectLog log = vek::ProjectLog::Open(vek::FragmentBasedProjectRevisionStore::Create(store));
    const vek::ProjectRevision head = log.GetHead();
    std::map<std::string, std::string> contents;
    for (const auto& entry : head.GetIndex()) {
        vek::FragmentInputStream input = head.GetFragmentByName(entry.first).GetInputStream();
        contents[entry.first].assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
    }
    std::vector<std::vector<char>> decoded(sliceNames.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t slice = next++; slice < sliceNames.size(); slice = next++) {
            const std::string& fragment = contents.at(sliceNames[slice]);
            if (format == vek::PixelFormat::UInt8)
                decodeWithGdcm<gdcm::JPEG8Codec>(fragment, gdcm::PixelFormat::UINT8, decoded[slice]);
            else if (format == vek::PixelFormat::UInt12)
                decodeWithGdcm<gdcm::JPEG12Codec>(fragment, gdcm::PixelFormat::UINT12, decoded[slice]);
            else
                decodeWithGdcm<gdcm::JPEG16Codec>(fragment, gdcm::PixelFormat::UINT16, decoded[slice]);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned worker = 1; worker < std::max(1u, std::thread::hardware_concurrency()); ++worker)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    // The loaded block holds a byte per voxel.
    const std::size_t sliceBytes = decoded.front().size() / vek::GetBytesPerPixel(format);
    std::unique_ptr<char[]> block(new char[sliceBytes * decoded.size()]);
    for (std::size_t slice = 0; slice < decoded.size(); ++slice)
        std::memcpy(block.get() + slice * sliceBytes, decoded[slice].data(), sliceBytes);
    benchmark::DoNotOptimize(block.get());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Loads of the default sample beside the floor of their work, measured in turn in each iteration. The first load
// in the process is reported on its own; it runs before any other benchmark loads.
void LoadAgainstItsFloor(benchmark::State& state)
{
    Environment& environment = Environment::get();
    const SamplePlanning::Phantom phantom;
    const SamplePlanning::SampleContent content = SamplePlanning::makeSampleContent(phantom, SampleSize::Default);
    std::vector<std::string> sliceNames;
    for (const vantorel::SliceImage& slice : content.scan->SliceImages)
        sliceNames.push_back(slice.ImageId.GetValue());
    const vek::PixelFormat format =
        decode(std::vector<std::string>{readSliceFragments(environment.sample()).front()}).front()->GetPixelFormat();
    double first = 0.0;
    double firstFloor = 0.0;
    double later = 0.0;
    double laterFloor = 0.0;
    std::int64_t laterCount = 0;
    std::uint64_t derivations = 0;
    for (auto _ : state) {
        auto document = std::make_unique<Model::Document>();
        const std::uint64_t derived = vek::SQLite3DerivedKeys::GetDerivationCount();
        const auto start = std::chrono::steady_clock::now();
        if (!load(environment.sample(), *document))
            state.SkipWithError("loading failed");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        derivations += vek::SQLite3DerivedKeys::GetDerivationCount() - derived;
        const double floor = loadFloorSeconds(environment.sample(), sliceNames, format);
        state.SetIterationTime(seconds);
        if (first == 0.0) {
            first = seconds;
            firstFloor = floor;
        } else {
            later += seconds;
            laterFloor += floor;
            ++laterCount;
        }
        document->setClosed();
    }
    // An opening derives its file's key once.
    state.counters["derivations/open"] = static_cast<double>(derivations) / static_cast<double>(state.iterations());
    state.counters["first load ms"] = 1000.0 * first;
    state.counters["first load/floor"] = first / firstFloor;
    if (laterCount > 0) {
        state.counters["later load ms"] = 1000.0 * later / double(laterCount);
        state.counters["floor ms"] = 1000.0 * laterFloor / double(laterCount);
        // At most 1.5 is the aim.
        state.counters["later load/floor"] = later / laterFloor;
    }
}

std::string bytesOf(const QString& path)
{
    std::ifstream file(QFile::encodeName(path).toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool writeBytes(const QString& path, const std::string& bytes)
{
    std::ofstream file(QFile::encodeName(path).toStdString(), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

// Whose unfinished write left the journal that lies beside the planning when it opens.
enum class JournalOf
{
    // The planning's own: the opening rolls it back and loads.
    ThePlanning,
    // Another planning's: the opening fails and says why.
    AnotherPlanning,
};

// The default sample as it is, and the bytes of the files that a write which died leaves of it and of another
// default sample, made once for both openings beside a journal.
struct InterruptedSamples
{
    static const InterruptedSamples& get()
    {
        static const InterruptedSamples samples;
        return samples;
    }

    std::string planning;
    // The head revision of the sample: what a rolled-back planning loads.
    QString head;
    TestSupport::InterruptedWrite ownWrite;
    TestSupport::InterruptedWrite anotherPlanningsWrite;

private:
    InterruptedSamples()
    {
        Environment& environment = Environment::get();
        planning = bytesOf(environment.sample());
        // Also the process's first load, which the openings measured should not pay for.
        Model::Document document;
        if (!load(environment.sample(), document))
            throw std::runtime_error("cannot load the default sample");
        head = document.getStoredRevision();
        document.setClosed();
        ownWrite = TestSupport::interruptWrite(QFile::encodeName(environment.sample()).toStdString());
        const QString another = environment.newPath("another");
        QString error;
        std::string anotherHead;
        if (!SamplePlanning::writeSamplePlanning(another, SampleSize::Default, false, error, anotherHead))
            throw std::runtime_error("cannot write another default sample: " + error.toStdString());
        anotherPlanningsWrite = TestSupport::interruptWrite(QFile::encodeName(another).toStdString());
        QFile::remove(another);
    }
};

QStringList entriesOf(const QDir& folder)
{
    return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Openings of the default sample with the journal of an unfinished write beside it, and the floor of their work,
// measured in turn in each iteration on the same files. What the opening cannot do without: a copy of the planning
// in its folder (kept until the opening has told whether the journal made it whole) and a load of the planning as it
// is without a journal.
void OpenBesideAJournalAgainstItsFloor(benchmark::State& state, JournalOf journalOf)
{
    Environment& environment = Environment::get();
    const InterruptedSamples& samples = InterruptedSamples::get();
    const TestSupport::InterruptedWrite& interrupted =
        journalOf == JournalOf::ThePlanning ? samples.ownWrite : samples.anotherPlanningsWrite;
    // The planning opened is the sample: written partly over by its own write, or whole beside another's journal.
    const std::string& openedPlanning = journalOf == JournalOf::ThePlanning ? interrupted.database : samples.planning;
    // A folder of its own, in which whatever an opening leaves behind shows.
    const QString folderPath = environment.newFolder(QStringLiteral("journal"));
    if (folderPath.isEmpty()) {
        state.SkipWithError("cannot make the planning's folder");
        return;
    }
    const QDir folder(folderPath);
    const QString planning = folder.filePath(QStringLiteral("planning.vantorel"));
    const QString journal = planning + QStringLiteral("-journal");
    const std::string planningName = QFile::encodeName(planning).toStdString();
    const QStringList planningAlone{QStringLiteral("planning.vantorel")};
    double openings = 0.0;
    double copies = 0.0;
    double loads = 0.0;
    for (auto _ : state) {
        if (!writeBytes(planning, openedPlanning) || !writeBytes(journal, interrupted.journal)) {
            state.SkipWithError("cannot write the planning and its journal");
            break;
        }

        auto document = std::make_unique<Model::Document>();
        const auto progress = std::make_shared<Core::Progress>(false);
        auto start = std::chrono::steady_clock::now();
        const bool loaded = Loading::load(planning, *document, progress);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const QString revision = document->getStoredRevision();
        document->setClosed();
        if (journalOf == JournalOf::ThePlanning && (!loaded || revision != samples.head)) {
            state.SkipWithError(
                ("the opening did not roll its journal back: " + progress->getErrorMessage().toStdString()).c_str());
            break;
        }
        if (journalOf == JournalOf::ThePlanning && entriesOf(folder) != planningAlone) {
            state.SkipWithError(
                ("the rolled-back opening left " + entriesOf(folder).join(QStringLiteral(", ")).toStdString()).c_str());
            break;
        }
        if (journalOf == JournalOf::AnotherPlanning && (loaded || progress->getErrorMessage().isEmpty())) {
            state.SkipWithError(loaded ? "the planning opened with another planning's journal rolled into it"
                                       : "the failed opening gave no message");
            break;
        }

        // The floor's load reads the planning whole and without a journal.
        QFile::remove(journal);
        if (!writeBytes(planning, samples.planning)) {
            state.SkipWithError("cannot write the planning");
            break;
        }
        document = std::make_unique<Model::Document>();
        const std::string copy = planningName + ".copy";
        start = std::chrono::steady_clock::now();
        const bool copied = copyFile(planningName, copy, false);
        const auto copiedAt = std::chrono::steady_clock::now();
        const bool floorLoaded = load(planning, *document);
        const auto loadedAt = std::chrono::steady_clock::now();
        document->setClosed();
        ::unlink(copy.c_str());
        if (!copied || !floorLoaded) {
            state.SkipWithError(copied ? "the floor's load failed" : "the floor's copy failed");
            break;
        }
        // The next iteration starts from the planning alone, as the first did from an empty folder.
        if (entriesOf(folder) != planningAlone) {
            state.SkipWithError(
                ("the iteration left " + entriesOf(folder).join(QStringLiteral(", ")).toStdString()).c_str());
            break;
        }
        state.SetIterationTime(seconds);
        openings += seconds;
        copies += std::chrono::duration<double>(copiedAt - start).count();
        loads += std::chrono::duration<double>(loadedAt - copiedAt).count();
    }
    QFile::remove(planning);
    QFile::remove(journal);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["open ms"] = 1000.0 * openings / iterations;
    state.counters["copy ms"] = 1000.0 * copies / iterations;
    state.counters["load ms"] = 1000.0 * loads / iterations;
    state.counters["floor ms"] = 1000.0 * (copies + loads) / iterations;
    // At most 1 is the aim.
    state.counters["open/floor"] = openings / (copies + loads);
    state.counters["planning MiB"] = static_cast<double>(openedPlanning.size()) / (1 << 20);
    state.counters["journal MiB"] = static_cast<double>(interrupted.journal.size()) / (1 << 20);
}

// Plain openings of the default sample in a folder that also holds 10,000 small files named as the journal recovery of
// earlier builds named its copies (marked for another planning), against the same opening in a folder that holds the
// planning alone, in turn in each iteration: what the opening looks for in its folder should cost in proportion to it.
void OpenAmongManyCopyNamesAgainstItsFloor(benchmark::State& state)
{
    Environment& environment = Environment::get();
    const InterruptedSamples& samples = InterruptedSamples::get();
    const QString crowdedPath = environment.newFolder(QStringLiteral("crowded"));
    const QString alonePath = environment.newFolder(QStringLiteral("alone"));
    if (crowdedPath.isEmpty() || alonePath.isEmpty()) {
        state.SkipWithError("cannot make the folders");
        return;
    }
    const QDir crowded(crowdedPath);
    const QDir alone(alonePath);
    constexpr int kNames = 10000;
    for (int i = 0; i < kNames; ++i) {
        const QString name =
            QStringLiteral(".00112233445566%1.00000000000000ff.%2-4b5a-4968-8776-a5b4c3d2e1f0.rollback%3")
                .arg(i % 100, 2, 10, QLatin1Char('0'))
                .arg(i, 8, 16, QLatin1Char('0'))
                .arg(i % 2 ? QStringLiteral("-journal") : QString());
        if (!writeBytes(crowded.filePath(name), "x")) {
            state.SkipWithError("cannot write the names");
            return;
        }
    }
    const QString crowdedPlanning = crowded.filePath(QStringLiteral("planning.vantorel"));
    const QString alonePlanning = alone.filePath(QStringLiteral("planning.vantorel"));
    if (!writeBytes(crowdedPlanning, samples.planning) || !writeBytes(alonePlanning, samples.planning)) {
        state.SkipWithError("cannot write the plannings");
        return;
    }
    double crowdedSeconds = 0.0;
    double aloneSeconds = 0.0;
    for (auto _ : state) {
        for (const QString* planning : {&crowdedPlanning, &alonePlanning}) {
            Model::Document document;
            const auto start = std::chrono::steady_clock::now();
            const bool loaded = load(*planning, document);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            document.setClosed();
            if (!loaded) {
                state.SkipWithError("loading failed");
                return;
            }
            (planning == &crowdedPlanning ? crowdedSeconds : aloneSeconds) += seconds;
            if (planning == &crowdedPlanning)
                state.SetIterationTime(seconds);
        }
    }
    if (entriesOf(crowded).size() != kNames + 1)
        state.SkipWithError("the openings changed the folder");
    QDir(crowdedPath).removeRecursively();
    QDir(alonePath).removeRecursively();
    const double iterations = static_cast<double>(state.iterations());
    state.counters["crowded ms"] = 1000.0 * crowdedSeconds / iterations;
    state.counters["alone ms"] = 1000.0 * aloneSeconds / iterations;
    state.counters["crowded/alone"] = crowdedSeconds / aloneSeconds;
}

} // namespace

BENCHMARK(LoadAgainstItsFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK_CAPTURE(OpenBesideAJournalAgainstItsFloor, OwnJournal, JournalOf::ThePlanning)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(OpenBesideAJournalAgainstItsFloor, AnotherPlanningsJournal, JournalOf::AnotherPlanning)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(OpenAmongManyCopyNamesAgainstItsFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(GenerateDefaultSample)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LoadDefaultSample)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SaveUnchanged)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SaveAfterMovingOneImplant)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DecodeAllSlices)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BuildImageBlock)->Unit(benchmark::kMillisecond)->Iterations(5);
