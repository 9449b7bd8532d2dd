// Building the document page of an opened planning (the document UI controller with its 3D, axial,
// cross-sectional and panoramic views, the time during which "Preparing 3D scene..." blocks the UI thread),
// against loading the same planning (Loading::load) in the same run, for the small and the default sample.
#include "tools/make-sample-planning/SampleSize.h"
#include "tools/make-sample-planning/SampleWriter.h"

#include "ShellUi/DocumentUiController.h"
#include "ShellUi/MainWindow.h"

#include "Actions/ActionsModule.h"
#include "Loading/Loading.h"
#include "VekComponents/VekComponentsModule.h"
#include "ViewPanes/ViewPanesModule.h"

#include "Core/ObjectsPool.h"
#include "Core/Progress.h"
#include "Core/TaskManager.h"
#include "Model/Document.h"
#include "Model/ModelModule.h"
#include "Model/ObjectIndex.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

double pageSeconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The application with what the document page finds in the objects pool, made once for the program on the
// platform the environment names (xcb under ./dev bench): the 3D view needs a real OpenGL context.
class PageEnvironment
{
public:
    static PageEnvironment& get()
    {
        static PageEnvironment* environment = new PageEnvironment;
        return *environment;
    }

    Model::Document& document() { return *Core::ObjectsPool::getInstance().find<Model::Document>(true); }
    // Written on first use: the default sample takes a while.
    const QString& defaultSample()
    {
        if (m_defaultSample.isEmpty()) {
            QString error;
            std::string head;
            const QString path = m_folder.filePath(QStringLiteral("default.vantorel"));
            if (!m_folder.isValid() ||
                !SamplePlanning::writeSamplePlanning(path, SamplePlanning::SampleSize::Default, false, error, head))
                throw std::runtime_error("cannot write the default sample: " + error.toStdString());
            m_defaultSample = path;
        }
        return m_defaultSample;
    }

private:
    PageEnvironment() : m_application(m_argc, m_argv)
    {
        QCoreApplication::setApplicationVersion(QString::fromLatin1(SamplePlanning::kApplicationVersion));
        for (Core::Module* module : std::initializer_list<Core::Module*>{&m_components, &m_model, &m_views, &m_actions})
            module->onStart([](bool) {});
        Core::ObjectsPool::getInstance().add(new Core::TaskManager(2), QStringLiteral("Core::TaskManager"), true);
        m_window = new ShellUi::MainWindow;
        Core::ObjectsPool::getInstance().add(m_window, QStringLiteral("ShellUi::MainWindow"), true);
    }

    int m_argc = 1;
    char m_name[20] = "bench_DocumentPage";
    char* m_argv[2] = {m_name, nullptr};
    QApplication m_application;
    QTemporaryDir m_folder;
    QString m_defaultSample;
    VekComponentsModule m_components;
    Model::ModelModule m_model;
    ViewPanesModule m_views;
    ActionsModule m_actions;
    ShellUi::MainWindow* m_window = nullptr;
};

void settlePage()
{
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
}

void DocumentPageBuild(benchmark::State& state, bool defaultSample)
{
    PageEnvironment& environment = PageEnvironment::get();
    const QString sample = defaultSample ? environment.defaultSample() : QStringLiteral(SAMPLE_PLANNING_SMALL);
    Model::Document& document = environment.document();
    double buildTime = 0.0;
    double loadTime = 0.0;
    for (auto _ : state) {
        document.setOpening();
        const auto start = std::chrono::steady_clock::now();
        if (!Loading::load(sample, document, std::make_shared<Core::Progress>(true))) {
            state.SkipWithError("the sample does not load");
            return;
        }
        const auto loaded = std::chrono::steady_clock::now();
        // The object index follows the document's index through queued signals (it may hold fewer items: the
        // document's own records are no objects).
        const auto* index = Core::ObjectsPool::getInstance().find<Model::ObjectIndex>(true);
        for (int round = 0; round < 100 && index->size() < document.getIndex().size(); ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        document.setOpened(true);
        const auto building = std::chrono::steady_clock::now();
        auto page = std::make_unique<ShellUi::DocumentUiController>();
        const auto built = std::chrono::steady_clock::now();
        state.SetIterationTime(pageSeconds(built - building));
        buildTime += pageSeconds(built - building);
        loadTime += pageSeconds(loaded - start);
        settlePage();
        document.setClosing();
        document.setClosed();
        page.reset();
        settlePage();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["page_ms"] = buildTime / iterations * 1e3;
    state.counters["load_ms"] = loadTime / iterations * 1e3;
    state.counters["ratio"] = loadTime > 0.0 ? buildTime / loadTime : 0.0;
}

void DocumentPageSmallSample(benchmark::State& state)
{
    DocumentPageBuild(state, false);
}

void DocumentPageDefaultSample(benchmark::State& state)
{
    DocumentPageBuild(state, true);
}

BENCHMARK(DocumentPageSmallSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DocumentPageDefaultSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
