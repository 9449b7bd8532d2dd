// Resident memory of an opened planning, split into the scan block, the slice sets and the rest: the default sample
// and a larger generated scan (640 x 640 x 480 voxels, stored as 12-bit slices in 16-bit samples, which the loader
// maps to an 8-bit block as it does every scan), each opened the way the program opens a planning (the loader, then the
// document page with its panes in the default layout and the slice tasks started) in a process of its own, measured
// once the panes have drawn their slices and the slice tasks have run. The planning's data is the resident memory less
// that of the same process showing the main window before it opened anything; it is printed beside the scan block's own
// size.
#include "tools/make-sample-planning/SampleWriter.h"

#include "ShellUi/DocumentUiController.h"
#include "ShellUi/MainWindow.h"

#include "Actions/ActionsModule.h"
#include "Loading/Loading.h"
#include "VekComponents/VekComponentsModule.h"
#include "VekComponents/internal/SliceMemory.h"
#include "ViewPanes/ViewPanesModule.h"
#include "vek/imaging/IRegularImageBlock.h"

#include "Core/ObjectsPool.h"
#include "Core/Progress.h"
#include "Core/TaskManager.h"
#include "Model/Document.h"
#include "Model/Dom/Scan.h"
#include "Model/ModelModule.h"
#include "Model/ObjectIndex.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

const double kMiB = 1024.0 * 1024.0;

double residentMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (timer.elapsed() < milliseconds);
}

double scanBlockMiB(Model::Document& document)
{
    for (const std::shared_ptr<Model::Item>& item : document.getIndex()) {
        if (item->getClassName() != Model::Dom::Scan::staticMetaObject.className())
            continue;
        const auto block = std::static_pointer_cast<Model::Dom::Scan>(item)->getImageBlock();
        if (block)
            return static_cast<double>(block->GetSize().GetNbVoxels()) *
                   vek::GetBytesPerPixel(block->GetVoxelFormat()) / kMiB;
    }
    return 0.0;
}

// The slice images the sets keep, all sets together within their memory budget.
double sliceSetsMiB()
{
    return static_cast<double>(VekComponents::Internal::SliceMemory::getInstance().getKeptBytes()) / kMiB;
}

// In the child process: opens the planning as the program does and prints its figures on one line.
int openAndMeasure(int argc, char** argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(SamplePlanning::kApplicationVersion));
    VekComponentsModule components;
    Model::ModelModule model;
    ViewPanesModule views;
    ActionsModule actions;
    for (Core::Module* module : std::initializer_list<Core::Module*>{&components, &model, &views, &actions})
        module->onStart([](bool) {});
    auto* tasks = new Core::TaskManager(nullptr);
    Core::ObjectsPool::getInstance().add(tasks, QStringLiteral("Core::TaskManager"), true);
    auto* window = new ShellUi::MainWindow;
    Core::ObjectsPool::getInstance().add(window, QStringLiteral("ShellUi::MainWindow"), true);
    window->show();
    settle(1500);
    const double startPage = residentMiB();

    Model::Document& document = *Core::ObjectsPool::getInstance().find<Model::Document>(true);
    document.setOpening();
    if (!Loading::load(QString::fromLocal8Bit(argv[2]), document, std::make_shared<Core::Progress>(true))) {
        std::fprintf(stderr, "the planning does not load\n");
        return 1;
    }
    const auto* index = Core::ObjectsPool::getInstance().find<Model::ObjectIndex>(true);
    for (int round = 0; round < 1000 && index->size() < document.getIndex().size(); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    document.setOpened(true);
    window->switchToPage(window->getDocumentPage());
    auto page = std::make_unique<ShellUi::DocumentUiController>();
    tasks->start();
    settle(1000);
    while (!tasks->getQueuedTasks().isEmpty())
        settle(100);
    // Stopping waits for the tasks still running.
    tasks->stop();
    settle(500);
    const double resident = residentMiB();
    const double scan = scanBlockMiB(document);
    const double slices = sliceSetsMiB();
    std::printf("figures resident %.1f start_page %.1f scan %.1f slices %.1f\n", resident, startPage, scan, slices);
    std::fflush(stdout);
    // The process ends here: tearing the page down is not measured.
    std::_Exit(0);
}

class Samples
{
public:
    static Samples& get()
    {
        static Samples samples;
        return samples;
    }

    // Written by the sample tool on first use, in a process of its own.
    const QString& path(const char* size)
    {
        QString& path = m_paths[size];
        if (path.isEmpty()) {
            const QString file = m_folder.filePath(QString::fromLatin1(size) + QStringLiteral(".vantorel"));
            QProcess tool;
            tool.start(QStringLiteral(SAMPLE_PLANNING_TOOL),
                       {QStringLiteral("--size"), QString::fromLatin1(size), QStringLiteral("--force"), file});
            if (!tool.waitForFinished(1800000) || tool.exitCode() != 0)
                throw std::runtime_error(std::string("cannot write the ") + size + " sample");
            path = file;
        }
        return path;
    }

private:
    QTemporaryDir m_folder;
    std::map<std::string, QString> m_paths;
};

void PlanningMemory(benchmark::State& state, const char* size)
{
    std::map<std::string, double> figures;
    try {
        const QString sample = Samples::get().path(size);
        for (auto _ : state) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), sample});
            if (!child.waitForFinished(1800000) || child.exitCode() != 0)
                throw std::runtime_error("the measuring process failed: " + child.readAllStandardError().toStdString());
            std::istringstream line(child.readAllStandardOutput().toStdString());
            std::string word, name;
            line >> word;
            if (word != "figures")
                throw std::runtime_error("the measuring process printed no figures");
            double value = 0.0;
            while (line >> name >> value)
                figures[name] = value;
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const double data = figures["resident"] - figures["start_page"];
    state.counters["resident_MiB"] = figures["resident"];
    state.counters["start_page_MiB"] = figures["start_page"];
    state.counters["data_MiB"] = data;
    state.counters["scan_MiB"] = figures["scan"];
    state.counters["slice_sets_MiB"] = figures["slices"];
    state.counters["rest_MiB"] = data - figures["scan"] - figures["slices"];
    state.counters["data_per_scan"] = figures["scan"] > 0.0 ? data / figures["scan"] : 0.0;
}

void PlanningMemoryDefaultSample(benchmark::State& state)
{
    PlanningMemory(state, "default");
}

void PlanningMemoryLargeScan(benchmark::State& state)
{
    PlanningMemory(state, "large");
}

BENCHMARK(PlanningMemoryDefaultSample)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PlanningMemoryLargeScan)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0)
        return openAndMeasure(argc, argv);
    // The samples are written and the measuring processes started through Qt.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
