// Reloading the side panel with 200 rows: the sorted insertions into the groups and the width and height updates,
// against the same rows added in order to a plain vertical layout.
#include "ShellUi/SidePanel/SidePanelController.h"
#include "ShellUi/SidePanel/SidePanelGroupWidget.h"
#include "ShellUi/SidePanel/SidePanelImplantWidget.h"
#include "ShellUi/SidePanel/SidePanelMeasurementWidget.h"
#include "ShellUi/SidePanel/SidePanelWidget.h"

#include "Actions/ActionsModule.h"
#include "Core/ObjectsPool.h"
#include "Model/Document.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/ModelModule.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int ImplantCount = 100;
constexpr int MeasurementCount = 100;

// The Qt application on the offscreen platform, made once for the program.
QApplication& application()
{
    // QApplication keeps references to argc and argv for as long as it lives, so all three are
    // static rather than locals of the call.
    static int argc = 1;
    static char name[] = "bench_ShellUi";
    static char* argv[] = {name, nullptr};
    // The platform variable has to be set before the constructor runs, because Qt picks its
    // platform plugin there. The object is never deleted, so no Qt teardown happens among the
    // static destructors at exit.
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

double seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// A curve along x and implants spread over it in a shuffled order, with 3D measurements of shuffled lengths.
void buildPlanning(Model::Document& document)
{
    Model::DocumentIndex& index = document.getIndex();
    auto curveData = std::make_shared<vantorel::PanoramicCurve>();
    curveData->Id = vantorel::Uuid::Generate();
    curveData->Points = {vek::Point<double, 3>(0, 0, 0), vek::Point<double, 3>(1000, 0, 0)};
    index.add(std::make_shared<Model::Dom::PanoramicCurve>(curveData));
    for (int i = 0; i < ImplantCount; ++i) {
        // 37 and 100 share no factor, so the products taken modulo 100 visit each place from 0 to
        // 99 exactly once: 0, 37, 74, 11 and so on. A new ImplantCount must stay coprime with 37,
        // or several implants land on the same spot.
        const int place = (i * 37) % ImplantCount;
        auto data = std::make_shared<vantorel::Implant>();
        data->Id = vantorel::Uuid::Generate();
        data->Displayable.Name = "Implant " + std::to_string(i);
        data->ImplantLibraryModel.Manufacturer = "Maker";
        data->ImplantLibraryModel.ProductLine = "Line";
        data->ImplantLibraryModel.ProductNumber = "P-" + std::to_string(i);
        data->ScrewParametricModel.OcclusalDiameter = 4.1;
        data->ScrewParametricModel.TotalLength = 10.0;
        // Places 0 to 99 give x from 5 to 896, which stays within the curve's 0 to 1000, with
        // neighbours 9 apart.
        data->Transform = vek::Matrix<double>::Translate(5.0 + 9.0 * place, 0.0, 0.0);
        index.add(std::make_shared<Model::Dom::Implant>(data));
    }
    for (int i = 0; i < MeasurementCount; ++i) {
        auto data = std::make_shared<vantorel::DistanceMeasurement3d>();
        data->Id = vantorel::Uuid::Generate();
        data->Displayable.Name = "Measurement " + std::to_string(i);
        // 53 is coprime with 100 too, so the x values are 1, 54, 7, 60 and so on, each whole
        // number from 1 to 100 once. Index order is therefore not length order.
        data->Points[1].Position = vek::Point<double, 3>(1.0 + (i * 53) % MeasurementCount, 0.0, 0.0);
        index.add(std::make_shared<Model::Dom::DistanceMeasurement3D>(data));
    }
}

// The same rows, made from the same objects in index order, added to a plain layout without sorting or updates.
void plainReload(const Model::Document& document, QVBoxLayout& layout)
{
    // The index also holds the panoramic curve, which matches neither cast and gets no row,
    // leaving 200 rows.
    for (const std::shared_ptr<Model::Item>& item : document.getIndex()) {
        if (auto implant = std::dynamic_pointer_cast<Model::Dom::Implant>(item)) {
            // The row is owned by the widget that carries the layout, so deleting that container
            // frees all the rows. The layout must already be installed on a widget when this is
            // called.
            auto* row = new ShellUi::SidePanelImplantWidget(
                implant->getName(), implant->getManufacturer(), implant->getProductLine(), implant->getProductNumber(),
                QString::number(implant->getOcclusalDiameter(), 'g', 6),
                QString::number(implant->getDisplayLength(), 'g', 6), QString(), std::weak_ptr<QObject>(implant),
                layout.parentWidget());
            row->show();
            layout.addWidget(row);
        } else if (auto measurement = std::dynamic_pointer_cast<Model::Dom::DistanceMeasurement3D>(item)) {
            auto* row =
                new ShellUi::SidePanelMeasurementWidget(measurement->getValue(), measurement->getName(),
                                                        std::weak_ptr<QObject>(measurement), layout.parentWidget());
            row->show();
            layout.addWidget(row);
        }
    }
}

void SidePanelReload(benchmark::State& state)
{
    // The application must exist before any widget is constructed, and the model module is started
    // before the document is looked up in the pool.
    application();
    Model::ModelModule model;
    model.onStart([](bool) {});
    ActionsModule actions;
    actions.onStart([](bool) {});
    auto& document = *Core::ObjectsPool::getInstance().find<Model::Document>(true);
    buildPlanning(document);

    ShellUi::SidePanelWidget panel;
    panel.resize(320, 800);
    panel.show();
    // The controller is given a pointer to the panel, so it is declared after it and destroyed
    // before it.
    ShellUi::SidePanelController controller(&panel);
    // Accepting every measurement lets all 100 reach the group, which the count check after the
    // loop relies on.
    controller.setMeasurementsFilter([](std::shared_ptr<Model::Dom::DistanceMeasurement>) { return true; });
    // One reload runs before timing starts, so each measured one replaces rows that are already
    // there instead of filling an empty panel.
    controller.reload();
    QApplication::processEvents();

    QWidget plain;
    plain.resize(320, 800);
    plain.show();

    double panelTime = 0.0;
    double plainTime = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        controller.reload();
        // Posted layout and update events are handled inside the timed span; without this call
        // their cost would slip into the plain side's time.
        QApplication::processEvents();
        const auto middle = std::chrono::steady_clock::now();
        {
            // A child created under a visible parent stays hidden until it is shown, hence the
            // explicit show below. Building and deleting the container both count towards the
            // plain time, and the deletion keeps rows from piling up between iterations.
            auto* container = new QWidget(&plain);
            auto* layout = new QVBoxLayout(container);
            plainReload(document, *layout);
            container->show();
            QApplication::processEvents();
            delete container;
        }
        const auto end = std::chrono::steady_clock::now();
        panelTime += seconds(middle - start);
        plainTime += seconds(end - middle);
        // Only the panel's share is reported as the iteration time; the plain side appears in the
        // counters alone.
        state.SetIterationTime(seconds(middle - start));
    }
    // A reload that lost rows would look fast, so the run is marked as failed unless both groups
    // hold their full counts.
    if (panel.getImplantsGroup()->getItems().size() != ImplantCount ||
        panel.getMeasurementsGroup()->getItems().size() != MeasurementCount)
        state.SkipWithError("the panel does not list every object");
    const double iterations = static_cast<double>(state.iterations());
    // Totals are in seconds, so 2 s over 100 iterations is shown as 20 ms. The ratio needs no
    // division by iterations, since both totals cover the same ones.
    state.counters["panel_ms"] = panelTime / iterations * 1e3;
    state.counters["plain_ms"] = plainTime / iterations * 1e3;
    state.counters["ratio"] = plainTime > 0.0 ? panelTime / plainTime : 0.0;

    // The document is closed before the modules stop, and these stop in the reverse of their
    // starting order.
    document.setClosing();
    document.setClosed();
    actions.onStop();
    model.onStop();
}

} // namespace

// Manual time makes the library use the values passed to SetIterationTime, also when it decides
// how many iterations to run.
BENCHMARK(SidePanelReload)->UseManualTime()->Unit(benchmark::kMillisecond);
