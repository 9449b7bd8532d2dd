/*
 * Hooks the measurement tools into the application at start and works out when the
 * create-measurement action is available. Document, layout and clipping signals all lead to one
 * slot, which takes no arguments and reads the whole state afresh, so the order in which the
 * signals arrive does not matter. The slot relies on the document and window pointers that onStart
 * stores. The tools are not built here: the factories receive types and callables to use later.
 */
#include "MeasureTools/MeasureToolsModule.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "MeasureTools/Cursors.h"
#include "MeasureTools/Measurement2dCreationTool.h"
#include "MeasureTools/Measurement2dEditingTool.h"
#include "MeasureTools/Measurement3dCreationTool.h"
#include "MeasureTools/Measurement3dEditingTool.h"
#include "Model/Document.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "ShellUi/ClippingModeWidget.h"
#include "ShellUi/MainWindow.h"
#include "ViewPanes/CreationToolFactory.h"
#include "ViewPanes/ObjectToolFactory.h"
#include "ViewPanes/View2d/View2dController.h"
#include "ViewPanes/View3d/View3dController.h"

#include <QAction>
#include <QToolButton>

#include <array>

namespace {

const char* const measureToolsModuleLogClass = "MeasureToolsModule";

// In the order the module connects them.
std::array<QAction*, 7> layoutActions(const ShellUi::MainWindow& window)
{
    // Both onStart and onStop walk this list, so a layout added here is connected and disconnected
    // alike. Keep the array size in step: with six entries left and the size still 7, the last
    // element would be a null pointer.
    return {window.get3dCrossSectionalLayoutAction(),
            window.get3dAxialLayoutAction(),
            window.getAxialCrossSectionalLayoutAction(),
            window.get3dLayoutAction(),
            window.getAxialLayoutAction(),
            window.getCrossSectionalLayoutAction(),
            window.getPanoramicLayoutAction()};
}

} // namespace

MeasureToolsModule::MeasureToolsModule() = default;

MeasureToolsModule::~MeasureToolsModule() = default;

void MeasureToolsModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO(measureToolsModuleLogClass, "starting.");
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();

    m_document = pool.find<Model::Document>(true);
    connect(m_document, &Model::Document::opened, this, &MeasureToolsModule::updateCreateMeasurementActionState);
    connect(m_document, &Model::Document::closing, this, &MeasureToolsModule::updateCreateMeasurementActionState);

    m_mainWindow = pool.find<ShellUi::MainWindow>(true);
    // QAction emits triggered when the user activates it or trigger() is called, not on
    // setChecked(), so a layout checked purely from code does not reach the slot this way.
    for (QAction* action : layoutActions(*m_mainWindow))
        connect(action, &QAction::triggered, this, &MeasureToolsModule::updateCreateMeasurementActionState);
    ShellUi::ClippingModeWidget* clipping = m_mainWindow->getClippingModeWidget();
    // toggled, unlike triggered, is emitted on every change of the checked state, so clipping
    // switched from code also updates the action.
    for (QToolButton* button :
         {clipping->getAxialClippingModeButton(), clipping->getCrossSectionalClippingModeButton()})
        connect(button, &QToolButton::toggled, this, &MeasureToolsModule::updateCreateMeasurementActionState);

    // A refused registration is warned about by the factory.
    auto* creationTools = pool.find<ViewPanes::CreationToolFactory>(true);
    // Creation tools are registered by their type pair alone; the editing tools below also pass a
    // mode and a callable that may decline by returning null.
    creationTools->registerTool<MeasureTools::Measurement3dCreationTool, Model::Dom::DistanceMeasurement3D>();
    creationTools->registerTool<MeasureTools::Measurement2dCreationTool, Model::Dom::DistanceMeasurement2D>();

    auto* objectTools = pool.find<ViewPanes::ObjectToolFactory>(true);
    // Every view's tools controller asks for the hovered object's tool, wherever it is hovered (a view, the side
    // panel): a view of the other kind gets none, since the tools work on their own kind of view only.
    objectTools->registerTool<MeasureTools::Measurement3dEditingTool, Model::Dom::DistanceMeasurement3D>(
        ViewPanes::ObjectToolFactory::Hover,
        [](std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement,
           ViewPanes::ViewController& controller) -> std::unique_ptr<ViewPanes::ObjectTool> {
            // The cast yields null unless the controller is a View3dController or derives from it,
            // so only the view's type decides here, not its state.
            if (!qobject_cast<ViewPanes::View3d::View3dController*>(&controller))
                return nullptr;
            return std::make_unique<MeasureTools::Measurement3dEditingTool>(std::move(measurement), controller);
        });
    objectTools->registerTool<MeasureTools::Measurement2dEditingTool, Model::Dom::DistanceMeasurement2D>(
        ViewPanes::ObjectToolFactory::Hover,
        [](std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement,
           ViewPanes::ViewController& controller) -> std::unique_ptr<ViewPanes::ObjectTool> {
            if (!qobject_cast<ViewPanes::View2d::View2dController*>(&controller))
                return nullptr;
            return std::make_unique<MeasureTools::Measurement2dEditingTool>(std::move(measurement), controller);
        });

    MeasureTools::Cursors::initialize();
    LOGGER_INFO(measureToolsModuleLogClass, "started.");
    // Reported last, so success is announced only once the connections, registrations and cursor
    // are in place.
    finished(true);
}

// Keeps everything onStart set up and does not recompute the action's state; repeating the
// connections here would make the slot run twice per signal.
void MeasureToolsModule::onRestart(Core::FinishedFunction finished)
{
    LOGGER_INFO(measureToolsModuleLogClass, "restarting.");
    LOGGER_INFO(measureToolsModuleLogClass, "restarted.");
    finished(true);
}

void MeasureToolsModule::onStop()
{
    LOGGER_INFO(measureToolsModuleLogClass, "stopping.");
    // Both pointers are null until onStart has run, so stopping a module that was never started
    // disconnects nothing.
    if (m_mainWindow) {
        for (QAction* action : layoutActions(*m_mainWindow))
            disconnect(action, nullptr, this, nullptr);
    }
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    LOGGER_INFO(measureToolsModuleLogClass, "stopped.");
}

void MeasureToolsModule::updateCreateMeasurementActionState()
{
    const ShellUi::MainWindow& window = *m_mainWindow;
    bool enabled = false;
    if (m_document->isEditable()) {
        const ShellUi::ClippingModeWidget& clipping = *window.getClippingModeWidget();
        // Clipping matters only for the pure 3D layout: with axial clipping on, the 3D layout
        // gives false while the axial layout still gives true. The panoramic layout is not tested,
        // so it gives false; its action is connected all the same, so that switching to it
        // disables creation.
        enabled = window.getAxialLayoutAction()->isChecked() || window.getCrossSectionalLayoutAction()->isChecked() ||
                  window.getAxialCrossSectionalLayoutAction()->isChecked() ||
                  window.get3dCrossSectionalLayoutAction()->isChecked() ||
                  window.get3dAxialLayoutAction()->isChecked() ||
                  (window.get3dLayoutAction()->isChecked() && !clipping.getAxialClippingModeButton()->isChecked() &&
                   !clipping.getCrossSectionalClippingModeButton()->isChecked());
    }
    QAction* action = window.getCreateMeasurementAction();
    // Done whatever the result: going from the axial to the cross-sectional layout leaves the
    // action enabled but unchecked.
    action->setChecked(false);
    action->setEnabled(enabled);
}
