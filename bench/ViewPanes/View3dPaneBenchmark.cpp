// The 3D pane in a 480 x 360 widget, painted into an image as the widget's paint does (the engine frame, its read
// back, the overlays): one wheel step of the clipped pane (the next slice's frame through setClippingFrame, then the
// paint) over five closed surfaces, and a paint after a camera turn over the fixture document. The reference on the
// same data is the engine alone: the scene presenter manager's clipping and the engine view controller's render
// and draw, without the pane's controller and overlays. Both sides start after a first paint, which compiles the
// engine's drawing programs. Needs an X display with OpenGL 3.2 (./dev bench gives one).
#include "Core/ObjectsPool.h"
#include "Model/Document.h"
#include "Model/Dom/Bone.h"
#include "Model/NavigationService.h"
#include "Model/ObjectIndex.h"
#include "Model/Selection/HoveringService.h"
#include "Model/Selection/SelectionService.h"
#include "VekComponents/GeometrySlicer.h"
#include "VekComponents/ViewController.h"
#include "VekComponents/ViewManipulator.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/CursorsCache.h"
#include "ViewPanes/HighlightableObjectsFilter.h"
#include "ViewPanes/View3d/Scene3dPresenterManager.h"
#include "ViewPanes/View3d/View3dController.h"
#include "ViewPanes/ViewWidget.h"
#include "testsupport/views/DocumentBuilder.h"
#include "testsupport/views/PublishedTaskManager.h"
#include "vek/bitmap/IBitmap.h"
#include "vek/math3d/Frame.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using PaneClock = std::chrono::steady_clock;
using PanePoint = vek::Point<double, 3>;
using PaneVector = vek::Vector<double, 3>;

void ensurePaneApplication()
{
    static int argc = 1;
    static char name[] = "bench_ViewPanesGL";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

double paneMilliseconds(PaneClock::time_point start, PaneClock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

class FlatSliceBitmap : public vek::IBitmap<vek::PixelFormat::UInt8>
{
public:
    vek::PixelFormat GetPixelFormat() const override { return vek::PixelFormat::UInt8; }
    vek::SizePixels GetSize() const override { return vek::SizePixels(64, 64); }

protected:
    void WritePixels_(std::ostream& stream, unsigned long rowStride) const override
    {
        const std::vector<char> row(rowStride, static_cast<char>(120));
        for (int y = 0; y < 64; ++y)
            stream.write(row.data(), static_cast<std::streamsize>(rowStride));
    }
    using vek::IBitmapSource::WritePixels_;
    unsigned char GetPixel_(unsigned long, unsigned long) const override { return 120; }
};

// A document with the views' services published and a 3D pane on a widget.
class Pane3d
{
public:
    explicit Pane3d(bool fixture)
    {
        publish(&m_document, "Model::Document");
        publish(m_objectIndex.get(), "Model::ObjectIndex");
        publish(m_selection.get(), "Model::Selection::SelectionService");
        publish(m_hovering.get(), "Model::Selection::HoveringService");
        publish(&m_filter, "ViewPanes::HighlightableObjectsFilter");
        publish(&m_cursors, "ViewPanes::CursorsCache");
        publish(&m_slicer, "VekComponents::GeometrySlicer");
        publish(&m_navigation, "Model::NavigationService");
        ViewPanes::Cursors::initialize();
        if (fixture) {
            m_builder.panesDocument(m_document, vantorel::JawType::Mandible);
        } else {
            // Five closed surfaces side by side.
            for (int index = 0; index < 5; ++index)
                TestViews::DocumentBuilder::add(
                    m_document, {m_builder.cube(QStringLiteral("cube"), 6.0,
                                                vek::Matrix<double>::Translate(4.0 + 8.0 * index, 12.0, 8.0))});
        }
        m_controller = std::make_unique<ViewPanes::View3d::View3dController>();
        m_widget.resize(480, 360);
        m_controller->setViewWidget(&m_widget);
        m_controller->getViewManipulator()->applyPredefinedOrientation(VekComponents::ViewManipulator::Overview,
                                                                       QRect());
        m_controller->getViewManipulator()->setBounds(vek::Rect<double, 3>(PanePoint(0, 0, 0), PaneVector(44, 24, 16)));
    }
    ~Pane3d()
    {
        m_controller->setViewWidget(nullptr);
        m_controller.reset();
        for (auto published = m_published.rbegin(); published != m_published.rend(); ++published)
            Core::ObjectsPool::getInstance().erase(*published);
    }

    ViewPanes::View3d::View3dController& controller() { return *m_controller; }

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

    struct Application
    {
        Application() { ensurePaneApplication(); }
    } m_application;
    TestSupport::PublishedTaskManager m_tasks;
    Model::Document m_document;
    std::unique_ptr<Model::ObjectIndex> m_objectIndex = std::make_unique<Model::ObjectIndex>(m_document.getIndex());
    std::unique_ptr<Model::Selection::SelectionService> m_selection =
        std::make_unique<Model::Selection::SelectionService>(*m_objectIndex);
    std::unique_ptr<Model::Selection::HoveringService> m_hovering =
        std::make_unique<Model::Selection::HoveringService>(*m_objectIndex);
    ViewPanes::HighlightableObjectsFilter m_filter;
    ViewPanes::CursorsCache m_cursors;
    VekComponents::GeometrySlicer m_slicer;
    Model::NavigationService m_navigation;
    std::vector<QObject*> m_published;
    TestViews::DocumentBuilder m_builder;
    ViewPanes::ViewWidget m_widget;
    std::unique_ptr<ViewPanes::View3d::View3dController> m_controller;
};

vek::Frame<double> slicePlane(double z)
{
    return vek::Frame<double>(PanePoint(0, 0, z), PaneVector(1, 0, 0), PaneVector(0, 1, 0), 44.0, 24.0);
}

void BM_ClippedPaneWheelStep(benchmark::State& state)
{
    Pane3d pane(false);
    const FlatSliceBitmap bitmap;
    QImage image(480, 360, QImage::Format_RGB32);
    VekComponents::ViewController& engine = *pane.controller().getVekViewController();
    ViewPanes::View3d::Scene3dPresenterManager& scene = *pane.controller().getScene3dPresenterManager();
    // The engine compiles its drawing programs at their first use: once clipped and painted before timing.
    const vek::Frame<double> warmUp = slicePlane(4.0);
    pane.controller().setClippingFrame(&warmUp, &bitmap);
    pane.paint(image);
    double pane_ms = 0.0;
    double engine_ms = 0.0;
    long long steps = 0;
    for (auto _ : state) {
        // Each side steps through its own frames, so neither meets a frame the other has just cut.
        const double z = 5.0 + 0.05 * static_cast<double>(steps % 100);
        const auto viaPane = [&]() {
            const vek::Frame<double> frame = slicePlane(z);
            const auto start = PaneClock::now();
            pane.controller().setClippingFrame(&frame, &bitmap);
            pane.paint(image);
            pane_ms += paneMilliseconds(start, PaneClock::now());
        };
        const auto alone = [&]() {
            const vek::Frame<double> frame = slicePlane(z + 0.025);
            const auto start = PaneClock::now();
            scene.setClippingFrame(&frame, &bitmap);
            engine.updateView();
            QPainter painter(&image);
            engine.paintView(painter);
            painter.end();
            engine_ms += paneMilliseconds(start, PaneClock::now());
        };
        if (steps % 2 == 0) {
            viaPane();
            alone();
        } else {
            alone();
            viaPane();
        }
        ++steps;
    }
    state.counters["pane_ms"] = pane_ms / static_cast<double>(steps);
    state.counters["engine_ms"] = engine_ms / static_cast<double>(steps);
    state.counters["ratio"] = pane_ms / engine_ms;
}
BENCHMARK(BM_ClippedPaneWheelStep)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_PanePaintAfterCameraTurn(benchmark::State& state)
{
    Pane3d pane(true);
    QImage image(480, 360, QImage::Format_RGB32);
    VekComponents::ViewController& engine = *pane.controller().getVekViewController();
    VekComponents::ViewManipulator& manipulator = *pane.controller().getViewManipulator();
    // The engine compiles its drawing programs at their first use: once painted before timing.
    pane.paint(image);
    double pane_ms = 0.0;
    double engine_ms = 0.0;
    long long turns = 0;
    for (auto _ : state) {
        const auto viaPane = [&]() {
            const auto start = PaneClock::now();
            manipulator.rotate(2.0, 0.0);
            pane.paint(image);
            pane_ms += paneMilliseconds(start, PaneClock::now());
        };
        const auto alone = [&]() {
            const auto start = PaneClock::now();
            manipulator.rotate(2.0, 0.0);
            engine.updateView();
            QPainter painter(&image);
            engine.paintView(painter);
            painter.end();
            engine_ms += paneMilliseconds(start, PaneClock::now());
        };
        if (turns % 2 == 0) {
            viaPane();
            alone();
        } else {
            alone();
            viaPane();
        }
        ++turns;
    }
    state.counters["pane_ms"] = pane_ms / static_cast<double>(turns);
    state.counters["engine_ms"] = engine_ms / static_cast<double>(turns);
    state.counters["ratio"] = pane_ms / engine_ms;
}
BENCHMARK(BM_PanePaintAfterCameraTurn)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
