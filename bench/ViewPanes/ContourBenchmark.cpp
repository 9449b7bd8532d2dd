/*
 * Each of the four benchmarks times one side of the contour overlay against a plainer baseline in
 * the same run: background cutting, registration, an on-demand cut and painting. Both sides of a
 * pair run within one iteration, so they are timed by hand with a steady clock and reported as
 * counters, while the framework's own time covers the two together plus setup. The first three
 * build a Scene of 20 surfaces and 400 slices, whose task manager stays idle until a benchmark
 * starts it. The painting benchmark builds its own smaller set and needs no workers.
 */
#include "ViewPanes/Overlay/ContourPresenter.h"
#include "ViewPanes/Overlay/ContoursCache.h"
#include "ViewPanes/Overlay/HighlightGroupDescription.h"
#include "ViewPanes/Overlay/ObjectOverlayScene.h"
#include "ViewPanes/Overlay/OverlayPresenterManager.h"
#include "ViewPanes/Overlay/SimpleTransformProvider.h"

#include "Core/Task.h"
#include "Core/TaskManager.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/Implant.h"
#include "VekComponents/SliceSet.h"
#include "VekComponents/SliceSetFactory.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "ViewPanes/tests/ViewsEnvironment.h"
#include "testsupport/TestMeshes.h"
#include "testsupport/views/DocumentBuilder.h"
#include "testsupport/views/PublishedTaskManager.h"
#include "testsupport/views/TestVolumes.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using ViewPanes::Overlay::ContourPresenter;
using ViewPanes::Overlay::ContoursCache;
using Frames = ContoursCache::Frames;

// collect looks up caches under this key that nothing here attached, so the text has to match the
// key the overlay code itself uses.
const QString kCacheKey = QStringLiteral("ViewPanes::Overlay::ContoursCache");

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Does nothing if an application already exists, so benchmarks running in one process share the
// first one. It is never deleted.
void ensureApplication()
{
    // QApplication keeps references to argc and argv for its whole life, so they must be static
    // rather than locals of this call.
    static int argc = 1;
    static char name[] = "bench_ViewPanes";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        // The platform plugin is chosen while QApplication is constructed, so the variable has to
        // be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

// A closed cylinder of the given radius and height 30 with about the given number of triangles.
std::shared_ptr<vek::FaceVertexMesh> cylinder(double radius, int segments, std::size_t triangles)
{
    // A band between two rings has two triangles per segment: 50000 triangles at 250 segments give
    // 100 bands, 8000 at 2000 segments give 2. The lower limit of 1 also keeps the division by
    // rings below valid. The profile's end points on the axis close the top and bottom, and those
    // caps come on top of the count.
    const int rings = std::max(1, static_cast<int>(triangles / (2 * segments)));
    TestSupport::Outline profile{{0.0, 0.0}};
    for (int ring = 0; ring <= rings; ++ring)
        profile.push_back({radius, 30.0 * ring / rings});
    profile.push_back({0.0, 30.0});
    return TestSupport::revolve(profile, false, segments);
}

// 400 axial slices 0.1 apart over a 40 mm cube.
std::shared_ptr<VekComponents::SliceSet> axialSet()
{
    const auto block = TestSupport::createBoundsBlock(
        vek::Rect<double, 3>(vek::Point<double, 3>(0, 0, 0), vek::Vector<double, 3>(40, 40, 40)),
        vek::Size<double, 3>(1.0, 1.0, 0.1));
    return VekComponents::SliceSetFactory::createAxial(block, vek::Point<double, 3>(0, 0, 0), 0.0, false);
}

// Wraps the call in a constructor so that it can run as a member initializer. A call in the body
// of Scene's constructor would come after the other members had already been built.
struct Application
{
    Application() { ensureApplication(); }
};

struct Scene
{
    Scene()
    {
        sliceSet = axialSet();
        for (int i = 0; i < 20; ++i) {
            // Surfaces stand on a grid of 5 by 4 with a pitch of 8, so cylinders of radius 3 keep
            // a gap of 2. For i = 7 the position is x = 21, y = 13. They reach from z 5 to z 35,
            // so slices near both ends of the 40 mm cube miss them.
            const double x = 5.0 + 8.0 * (i % 5), y = 5.0 + 8.0 * (i / 5);
            surfaces.push_back(builder.bone(QString("surface %1").arg(i), {cylinder(3.0, 250, 50000)},
                                            vek::Matrix<double>::Translate(x, y, 5.0)));
        }
    }
    // First: the services below need the application.
    Application application;
    ViewPanesTests::ViewsEnvironment env;
    // hardware_concurrency may return 0 when the count is unknown, hence at least one worker.
    TestSupport::PublishedTaskManager tasks{static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))};
    TestViews::DocumentBuilder builder;
    std::shared_ptr<VekComponents::SliceSet> sliceSet;
    std::vector<std::shared_ptr<Model::Dom::Bone>> surfaces;
};

// Waits until every contour of every surface is there (the caller joins in for what is still queued).
std::size_t collect(Scene& scene)
{
    std::size_t polylines = 0;
    for (const auto& surface : scene.surfaces) {
        // Each surface must already have a cache attached, since the pointer is used unchecked.
        // Summing the sizes gives the caller a result that depends on every contour.
        auto* cache = surface->getAttachedObject<ContoursCache>(kCacheKey);
        for (int slice = 0; slice < scene.sliceSet->getCount(); ++slice)
            polylines += cache->getContour(scene.sliceSet->getFrames(slice))->size();
    }
    return polylines;
}

// 20 surfaces of about 50k triangles entering a view of 400 axial slices: 8000 background cuts, wall time until
// all are done, against the same cuts made one after another on the calling thread by the slicer itself.
void BackgroundContours(benchmark::State& state)
{
    Scene scene;
    scene.tasks->start();
    double background = 0, plain = 0;
    std::size_t polylines = 0;
    for (auto _ : state) {
        {
            // The manager lives only in this block, so it is gone before the sequential side is
            // timed.
            ViewPanes::Overlay::OverlayPresenterManager manager;
            manager.setSliceSet(scene.sliceSet);
            const auto start = Clock::now();
            // Adding the surfaces to the index while the manager has its slice set is what starts
            // the background cuts, so the clock starts just before.
            for (const auto& surface : scene.surfaces)
                scene.env.document.getIndex().add(surface);
            polylines += collect(scene);
            background += seconds(start);
            // Removal comes after the time is taken and leaves the index without these surfaces
            // for the next iteration.
            for (const auto& surface : scene.surfaces)
                scene.env.document.getIndex().remove(surface);
        }
        const auto start = Clock::now();
        for (const auto& surface : scene.surfaces) {
            const auto sources = surface->getGeometrySources();
            for (int slice = 0; slice < scene.sliceSet->getCount(); ++slice) {
                // The slicer gets its plane in the surface's own coordinates, so the slice frame
                // goes through the inverse transform. For a surface moved up by 5, a slice at z 20
                // becomes a plane at local z 15.
                const vek::Frame<double> frame =
                    surface->getTransform().GetInverse() * scene.sliceSet->getFrames(slice).front();
                polylines += scene.env.slicer
                                 ->generateContour(sources, surface->getTransform(),
                                                   vek::Plane<double>(frame.GetNormal(), frame.GetOrigin()))
                                 .size();
            }
            // This lies inside the timed span, so its cost counts towards the sequential figure.
            scene.env.slicer->clearCache(sources);
        }
        plain += seconds(start);
    }
    benchmark::DoNotOptimize(polylines);
    state.counters["background_s"] = background / state.iterations();
    state.counters["plain_sequential_s"] = plain / state.iterations();
    // Below 1 the background way is faster. Both totals cover the same iterations, so no division
    // by their number is needed.
    state.counters["ratio"] = background / plain;
    state.counters["workers"] = scene.tasks->getWorkerCount();
}
BENCHMARK(BackgroundContours)->Unit(benchmark::kSecond)->Iterations(1);

// The GUI thread's share of 20 surfaces entering a view of 400 axial slices while the workers are busy (not started
// here, so the queue only grows, as on a loaded machine): 8000 frame keys made, providers created and their tasks
// queued, against the plainest keying and queueing, a chain of QString::arg per key and a new task appended to a
// deque.
void RegisterContoursBehindBusyWorkers(benchmark::State& state)
{
    // The cheapest possible task: it is created and queued but never run, so the baseline pays
    // only for allocation and bookkeeping.
    class PlainTask : public Core::Task
    {
    protected:
        bool performImpl() override { return true; }
    };
    Scene scene;
    double registering = 0, plain = 0;
    std::size_t registered = 0;
    for (auto _ : state) {
        {
            // These caches are held here and not attached to the surfaces, so each iteration
            // registers into new ones. They are destroyed at the end of the block, after the time
            // is taken.
            std::vector<std::unique_ptr<ContoursCache>> caches;
            const auto start = Clock::now();
            for (const auto& surface : scene.surfaces) {
                caches.push_back(std::make_unique<ContoursCache>(surface, false));
                for (int slice = 0; slice < scene.sliceSet->getCount(); ++slice)
                    registered += caches.back()->registerContour(scene.sliceSet->getFrames(slice)) ? 1 : 0;
            }
            registering += seconds(start);
        }
        const auto start = Clock::now();
        std::unordered_map<QString, std::shared_ptr<Core::Task>> keys;
        std::deque<std::shared_ptr<Core::Task>> queue;
        for (std::size_t surface = 0; surface < scene.surfaces.size(); ++surface) {
            for (int slice = 0; slice < scene.sliceSet->getCount(); ++slice) {
                const vek::Frame<double>& frame = scene.sliceSet->getFrames(slice).front();
                const QString key = QStringLiteral("[%1,%2,%3;%4,%5,%6]")
                                        .arg(frame.GetOrigin()[0])
                                        .arg(frame.GetOrigin()[1])
                                        .arg(frame.GetOrigin()[2])
                                        .arg(frame.GetNormal()[0])
                                        .arg(frame.GetNormal()[1])
                                        .arg(frame.GetNormal()[2]);
                auto task = std::make_shared<PlainTask>();
                queue.push_back(task);
                // All surfaces share the same slices, so the frame text alone repeats 20 times.
                // Without the surface number emplace would keep 400 entries instead of 8000. The
                // task may be moved here because the queue already holds its own reference.
                keys.emplace(key + QString::number(surface), std::move(task));
            }
        }
        benchmark::DoNotOptimize(keys.size() + queue.size());
        plain += seconds(start);
    }
    // Counts the registrations that returned true, at most 8000 per iteration.
    state.counters["registered"] = static_cast<double>(registered / state.iterations());
    state.counters["register_ms"] = registering / state.iterations() * 1e3;
    state.counters["plain_ms"] = plain / state.iterations() * 1e3;
    state.counters["ratio"] = registering / plain;
}
BENCHMARK(RegisterContoursBehindBusyWorkers)->Unit(benchmark::kMillisecond)->Iterations(3);

// An implant's contour computed on demand while the 8000 background cuts hold the slicer, against the same
// contour on an idle slicer.
void OnDemandImplantLatency(benchmark::State& state)
{
    Scene scene;
    const TestViews::ImplantFamily family = scene.builder.implantFamily("implant", {20, 20, 30});
    scene.env.document.getIndex().add(family.implant);
    auto cache = std::make_unique<ContoursCache>(family.implant, true);
    // Ownership moves to the implant on the next line, so this pointer is valid only while the
    // implant keeps that cache attached.
    ContoursCache* implantCache = cache.get();
    family.implant->setAttachedObject(kCacheKey, std::move(cache));
    for (int slice = 0; slice < scene.sliceSet->getCount(); ++slice)
        implantCache->registerContour(scene.sliceSet->getFrames(slice));
    // At a spacing of 0.1, slice 300 lies 30 mm from the first one.
    const Frames frames = scene.sliceSet->getFrames(300);

    scene.tasks->start();
    double busy = 0, idle = 0;
    for (auto _ : state) {
        ViewPanes::Overlay::OverlayPresenterManager manager;
        manager.setSliceSet(scene.sliceSet);
        for (const auto& surface : scene.surfaces)
            scene.env.document.getIndex().add(surface);
        // Gives the workers time to get into the queued cuts before the implant's contour is
        // requested. The wait is not timed.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // A tiny move makes the contour stored for the old position out of date, so the next
        // getContour has to cut again. The same step precedes the idle measurement, and the moves
        // add up to only 0.02 per iteration.
        family.implant->setTransform(family.implant->getTransform() * vek::Matrix<double>::Translate(0, 0, 0.01));
        auto start = Clock::now();
        benchmark::DoNotOptimize(implantCache->getContour(frames)->size());
        busy += seconds(start);
        // Finishes all background cuts first, since any left over would still occupy the slicer
        // during the idle measurement.
        collect(scene);
        for (const auto& surface : scene.surfaces)
            scene.env.document.getIndex().remove(surface);

        family.implant->setTransform(family.implant->getTransform() * vek::Matrix<double>::Translate(0, 0, 0.01));
        start = Clock::now();
        benchmark::DoNotOptimize(implantCache->getContour(frames)->size());
        idle += seconds(start);
    }
    state.counters["busy_ms"] = 1000.0 * busy / state.iterations();
    state.counters["idle_ms"] = 1000.0 * idle / state.iterations();
    state.counters["ratio"] = busy / idle;
}
BENCHMARK(OnDemandImplantLatency)->Unit(benchmark::kMillisecond)->Iterations(3);

// 30 contour presenters of about 2,000 points each, all hovered and selected, painted by the object scene,
// against the same paths and outlines painted directly.
void PaintContourScene(benchmark::State& state)
{
    // No Scene is used here, so the application has to be created before the environment.
    ensureApplication();
    ViewPanesTests::ViewsEnvironment env;
    TestViews::DocumentBuilder builder;
    // The plane at z 15 runs through the middle ring of these cylinders, which have rings at 0, 15
    // and 30 with 2000 points each.
    const vek::Frame<double> frame(vek::Point<double, 3>(0, 0, 15), vek::Vector<double, 3>(1, 0, 0),
                                   vek::Vector<double, 3>(0, 1, 0), 100, 100);
    std::vector<std::shared_ptr<Model::Dom::Bone>> surfaces;
    std::vector<std::unique_ptr<ContourPresenter>> presenters;
    ViewPanes::Overlay::ObjectOverlayScene scene;
    scene.setViewTransformProvider(
        ViewPanes::Overlay::SimpleTransformProvider::create(vek::Matrix<double>::Scale(8.0)));
    const auto hover = std::make_shared<ViewPanes::Overlay::HighlightGroupDescription>(QColor(239, 125, 0), 3);
    const auto selection = std::make_shared<ViewPanes::Overlay::HighlightGroupDescription>(QColor(239, 125, 0), 2);
    for (int i = 0; i < 30; ++i) {
        // The grid is 6 by 5 with a pitch of 16. The farthest edge is at 10 + 16 * 5 + 4 = 94,
        // which the view scale of 8 turns into 752, inside the image of 1000 pixels.
        auto surface = builder.bone(QString("surface %1").arg(i), {cylinder(4.0, 2000, 8000)},
                                    vek::Matrix<double>::Translate(10.0 + 16.0 * (i % 6), 10.0 + 16.0 * (i / 6), 0));
        auto cache = std::make_unique<ContoursCache>(surface, true);
        cache->registerContour({frame});
        surface->setAttachedObject(kCacheKey, std::move(cache));
        auto presenter =
            std::make_unique<ContourPresenter>(surface, ContourPresenter::SolidFill, 0.5, ContourPresenter::NoClipping);
        presenter->setSliceFrames({frame});
        presenter->addToHighlightGroup(hover);
        presenter->addToHighlightGroup(selection);
        // The scene is handed a plain pointer while the presenters vector keeps ownership, so the
        // items are taken out again at the end.
        scene.addObjectItem(presenter.get());
        surfaces.push_back(surface);
        presenters.push_back(std::move(presenter));
    }
    QImage image(1000, 1000, QImage::Format_RGB32);
    {
        // Paths and outlines are made once, at the first painting; both sides paint them ready made.
        QPainter painter(&image);
        scene.draw(painter);
    }
    double sceneSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        // Clearing happens before the clock starts, and both sides begin with the same black
        // image.
        image.fill(Qt::black);
        auto start = Clock::now();
        {
            // The painter's block closes before the time is read, so finishing the painting is
            // included. It also frees the image, which can have only one active painter.
            QPainter painter(&image);
            scene.draw(painter);
        }
        sceneSeconds += seconds(start);

        image.fill(Qt::black);
        start = Clock::now();
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // A stroke is centred on its path, so twice the highlight width leaves the full width
            // visible on the outer side: a pen of 4 for a width of 2.
            const QPen outline(QBrush(selection->getColor()), 2 * selection->getWidth(), Qt::SolidLine, Qt::SquareCap,
                               Qt::BevelJoin);
            for (const auto& presenter : presenters) {
                // The outline goes down first so that the contour's own fill and line are painted
                // over its inner half.
                painter.strokePath(presenter->getSelectionShape(), outline);
                painter.setBrush(presenter->getBrushes()[0]);
                painter.setPen(presenter->getPens()[0]);
                painter.drawPath(presenter->getShapes()[0]);
            }
        }
        plainSeconds += seconds(start);
    }
    for (const auto& presenter : presenters)
        scene.removeObjectItem(presenter.get());
    state.counters["scene_ms"] = 1000.0 * sceneSeconds / state.iterations();
    state.counters["plain_ms"] = 1000.0 * plainSeconds / state.iterations();
    state.counters["ratio"] = sceneSeconds / plainSeconds;
}
BENCHMARK(PaintContourScene)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
