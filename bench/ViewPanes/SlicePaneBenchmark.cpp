// The axial pane of the default sample in an 800 x 600 widget: from a slice request to pixels (setCurrentSlice,
// then the paint into an image: the slice computed on this thread, its 8-bit picture, the colour table, the
// scaled draw) against generating the same slice alone with the set's engine generator; and the repaint after a
// brightness change. The pane shows the sample's scan alone (argument 0) or with the whole planning's outlines
// over it (argument 1). The task manager stays stopped, so no worker computes a slice first; every request asks for a
// slice not computed before, and the two sides take turns going first.
#include "tools/make-sample-planning/SampleWriter.h"

#include "Core/ObjectsPool.h"
#include "Core/Progress.h"
#include "Loading/Loading.h"
#include "Model/Document.h"
#include "Model/Dom/Scan.h"
#include "Model/NavigationService.h"
#include "Model/ObjectIndex.h"
#include "Model/Selection/HoveringService.h"
#include "Model/Selection/SelectionService.h"
#include "VekComponents/GeometrySlicer.h"
#include "VekComponents/SliceSet.h"
#include "ViewPanes/CursorsCache.h"
#include "ViewPanes/HighlightableObjectsFilter.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/ViewWidget.h"
#include "testsupport/views/PublishedTaskManager.h"
#include "vek/slicing/Slice.h"
#include "vek/slicing/SliceSet.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_ViewPanes";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

double milliseconds(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The default sample loaded into a published document with the services a slice pane finds in the pool.
class SamplePane
{
public:
    explicit SamplePane(bool withPlanning)
    {
        QCoreApplication::setApplicationVersion(QString::fromLatin1(SamplePlanning::kApplicationVersion));
        const QString path = m_folder.filePath(QStringLiteral("sample.vantorel"));
        QString error;
        std::string head;
        if (!SamplePlanning::writeSamplePlanning(path, SamplePlanning::SampleSize::Default, false, error, head))
            throw std::runtime_error("cannot write the default sample: " + error.toStdString());
        if (!Loading::load(path, m_document, std::make_shared<Core::Progress>(false)))
            throw std::runtime_error("cannot load the default sample");
        if (!withPlanning) {
            for (const std::shared_ptr<Model::Item>& item : m_document.getIndex())
                if (item->getClassName() != Model::Dom::Scan::staticMetaObject.className())
                    m_document.getIndex().remove(item);
        }
        // The loader adds objects on its pool threads; the object index hears of them on this one.
        QCoreApplication::processEvents();
        m_objectIndex = std::make_unique<Model::ObjectIndex>(m_document.getIndex());
        m_selection = std::make_unique<Model::Selection::SelectionService>(*m_objectIndex);
        m_hovering = std::make_unique<Model::Selection::HoveringService>(*m_objectIndex);
        publish(&m_document, "Model::Document");
        publish(m_objectIndex.get(), "Model::ObjectIndex");
        publish(m_selection.get(), "Model::Selection::SelectionService");
        publish(m_hovering.get(), "Model::Selection::HoveringService");
        publish(&m_filter, "ViewPanes::HighlightableObjectsFilter");
        publish(&m_cursors, "ViewPanes::CursorsCache");
        publish(&m_slicer, "VekComponents::GeometrySlicer");
        publish(&m_navigation, "Model::NavigationService");
        m_controller = ViewPanes::View2d::AxialViewController::create();
        if (!m_controller)
            throw std::runtime_error("no axial view of the default sample");
        m_widget.resize(800, 600);
        m_controller->setViewWidget(&m_widget);
    }
    ~SamplePane()
    {
        m_controller->setViewWidget(nullptr);
        m_controller.reset();
        for (auto published = m_published.rbegin(); published != m_published.rend(); ++published)
            Core::ObjectsPool::getInstance().erase(*published);
    }

    ViewPanes::View2d::AxialViewController& controller() { return *m_controller; }

    void paint(QImage& image)
    {
        QPainter painter(&image);
        emit m_widget.paint(painter);
    }

private:
    void publish(QObject* service, const char* name)
    {
        Core::ObjectsPool::getInstance().add(service, QString::fromLatin1(name), false);
        m_published.push_back(service);
    }

    // Before any widget: the application comes first.
    struct Application
    {
        Application() { ensureApplication(); }
    } m_application;
    QTemporaryDir m_folder;
    TestSupport::PublishedTaskManager m_tasks;
    Model::Document m_document;
    std::unique_ptr<Model::ObjectIndex> m_objectIndex;
    std::unique_ptr<Model::Selection::SelectionService> m_selection;
    std::unique_ptr<Model::Selection::HoveringService> m_hovering;
    ViewPanes::HighlightableObjectsFilter m_filter;
    ViewPanes::CursorsCache m_cursors;
    VekComponents::GeometrySlicer m_slicer;
    Model::NavigationService m_navigation;
    std::vector<QObject*> m_published;
    ViewPanes::ViewWidget m_widget;
    std::unique_ptr<ViewPanes::View2d::AxialViewController> m_controller;
};

void BM_SliceRequestToPixels(benchmark::State& state)
{
    SamplePane pane(state.range(0) != 0);
    VekComponents::SliceSet& set = *pane.controller().getSliceSet();
    const vek::SliceGenerator& generator = set.getEngineSliceSet().GetSliceGenerator();
    QImage image(800, 600, QImage::Format_RGB32);
    // The pane chose and computed its default slice on connecting; requests go to the others in turn.
    const int shown = pane.controller().getCurrentSlice();
    int next = 0;
    double pane_ms = 0.0;
    double generate_ms = 0.0;
    double request_ms = 0.0;
    long long requests = 0;
    for (auto _ : state) {
        if (next == shown)
            ++next;
        if (next >= set.getCount()) {
            state.SkipWithError("the set has no slice left that was not computed");
            break;
        }
        const auto viaPane = [&]() {
            const auto start = Clock::now();
            pane.controller().setCurrentSlice(next);
            const auto requested = Clock::now();
            pane.paint(image);
            const auto end = Clock::now();
            pane_ms += milliseconds(start, end);
            request_ms += milliseconds(start, requested);
        };
        const auto alone = [&]() {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(generator.Generate(set.getPosition(next)));
            generate_ms += milliseconds(start, Clock::now());
        };
        if (requests % 2 == 0) {
            viaPane();
            alone();
        } else {
            alone();
            viaPane();
        }
        ++requests;
        ++next;
    }
    state.counters["pane_ms"] = pane_ms / static_cast<double>(requests);
    state.counters["generate_ms"] = generate_ms / static_cast<double>(requests);
    // Of the pane's time, what setCurrentSlice took before the paint.
    state.counters["request_ms"] = request_ms / static_cast<double>(requests);
    state.counters["ratio"] = pane_ms / generate_ms;
    state.counters["target_ratio"] = 1.3;
}
BENCHMARK(BM_SliceRequestToPixels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(60);

// A repaint after a brightness change recomputes only the 256-entry table and redraws the pane; the reference is
// the scaled draw of the same 8-bit picture alone.
void BM_RepaintAfterBrightnessChange(benchmark::State& state)
{
    SamplePane pane(state.range(0) != 0);
    QImage image(800, 600, QImage::Format_RGB32);
    pane.paint(image);
    const QImage picture = pane.controller().getDrawableSliceImage();
    double pane_ms = 0.0;
    double draw_ms = 0.0;
    int brightness = 0;
    for (auto _ : state) {
        brightness = brightness >= 90 ? -90 : brightness + 7;
        auto start = Clock::now();
        pane.controller().setCurrentBrightness(brightness);
        pane.paint(image);
        pane_ms += milliseconds(start, Clock::now());
        start = Clock::now();
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(QRectF(100, 0, 600, 600), picture, QRectF(picture.rect()));
        }
        draw_ms += milliseconds(start, Clock::now());
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["pane_ms"] = pane_ms / iterations;
    state.counters["draw_only_ms"] = draw_ms / iterations;
    state.counters["ratio"] = pane_ms / draw_ms;
}
BENCHMARK(BM_RepaintAfterBrightnessChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
