/*
 * Supplies the tools for the 3D view and steers its camera. The create methods make tools on
 * request and hand over their ownership; the result may be null. Orientation changes, from the
 * first connected widget or from the space key, go through applyPredefinedOrientation. Both of
 * these slots catch and log its standard exceptions, since Qt does not support exceptions that
 * leave a slot during signal dispatch.
 */
#include "ShellUi/View3dToolsController.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "ViewPanes/CreationToolFactory.h"
#include "ViewPanes/View3d/View3dController.h"
#include "ViewPanes/View3d/View3dPanningTool.h"
#include "ViewPanes/View3d/View3dPermanentTool.h"
#include "ViewPanes/View3d/View3dRotationTool.h"
#include "ViewPanes/View3d/View3dSelectionTool.h"
#include "ViewPanes/View3d/View3dZoomingTool.h"
#include "ViewPanes/ViewForbiddingTool.h"
#include "ViewPanes/ViewWidget.h"

#include <exception>

namespace ShellUi {

namespace {

const char* const view3d_tools_log_class = "View3dToolsController";

} // namespace

View3dToolsController::View3dToolsController(ViewPanes::View3d::View3dController& view3dController,
                                             LeftToolbarController& leftToolbarController)
    : ViewToolsController(view3dController, leftToolbarController, LeftToolbarController::Selection),
      view3dController(view3dController)
{
    setTool(std::make_unique<ViewPanes::View3d::View3dPermanentTool>(view3dController), Permanent);
}

View3dToolsController::~View3dToolsController() = default;

std::unique_ptr<ViewPanes::ViewTool> View3dToolsController::createOrdinaryTool(LeftToolbarController::ToolType type)
{
    switch (type) {
    case LeftToolbarController::Selection:
        return std::make_unique<ViewPanes::View3d::View3dSelectionTool>(view3dController);
    case LeftToolbarController::Panning:
        return std::make_unique<ViewPanes::View3d::View3dPanningTool>(view3dController);
    case LeftToolbarController::Rotation:
        return std::make_unique<ViewPanes::View3d::View3dRotationTool>(view3dController);
    case LeftToolbarController::Zooming:
        return std::make_unique<ViewPanes::View3d::View3dZoomingTool>(view3dController);
    // A type without a case above gives null, so the caller must be ready for a missing tool.
    default:
        LOGGER_INFO(view3d_tools_log_class, "requested creation of unsupported tool type " << int(type));
        return nullptr;
    }
}

// Clipping is read when the tool is made: a tool handed out earlier is not exchanged here when
// clipping is switched on or off.
std::unique_ptr<ViewPanes::ViewTool> View3dToolsController::createMeasurementCreationTool()
{
    // Nothing may be measured on a clipped scene.
    if (view3dController.isClippingActive())
        return std::make_unique<ViewPanes::ViewForbiddingTool>(view3dController);
    std::unique_ptr<ViewPanes::ViewTool> tool;
    // The tool stays null without a factory as well as when the factory has none for this class
    // name, so one test below covers both.
    if (auto* factory = Core::ObjectsPool::getInstance().find<ViewPanes::CreationToolFactory>(false))
        tool = factory->createTool(Model::Dom::DistanceMeasurement3D::staticMetaObject.className(), view3dController);
    if (!tool)
        LOGGER_WARN(view3d_tools_log_class, "cannot create DistanceMeasurement3D creation tool.");
    return tool;
}

void View3dToolsController::applyPredefinedOrientation(
    VekComponents::ViewManipulator::PredefinedOrientation orientation)
{
    // Without a widget there is no workspace to fit the camera to, so the manipulator gets an
    // empty rectangle.
    const ViewPanes::ViewWidget* widget = view3dController.getViewWidget();
    view3dController.getViewManipulator()->applyPredefinedOrientation(orientation,
                                                                      widget ? widget->getWorkspaceRect() : QRect());
    view3dController.update();
}

void View3dToolsController::connectViewWidget(ViewPanes::ViewWidget* widget)
{
    // Runs before the early return, so the base class is told of each widget and not just of the
    // first.
    ViewToolsController::connectViewWidget(widget);
    if (firstOrientationApplied)
        return;
    // Set before the attempt: if that throws, the error is logged once and a later connection does
    // not try again, so it cannot turn a camera the user has moved since.
    firstOrientationApplied = true;
    try {
        applyPredefinedOrientation(VekComponents::ViewManipulator::PredefinedOrientation(0));
    } catch (const std::exception& error) {
        LOGGER_ERROR(view3d_tools_log_class, "applying the first orientation failed: " << error.what());
    }
}

void View3dToolsController::onKeyPress(int key, Qt::KeyboardModifiers modifiers)
{
    // The modifiers must match exactly: Space alone and Shift+Space are taken here, while
    // Ctrl+Space or Ctrl+Shift+Space goes on to the base class.
    if (key == Qt::Key_Space && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        try {
            const VekComponents::ViewManipulator* manipulator = view3dController.getViewManipulator();
            applyPredefinedOrientation(modifiers == Qt::NoModifier ? manipulator->getNextPredefinedOrientation()
                                                                   : manipulator->getPreviousPredefinedOrientation());
        } catch (const std::exception& error) {
            LOGGER_ERROR(view3d_tools_log_class, "turning the camera failed: " << error.what());
        }
        // Reached after a failure too, so the key counts as used even when the camera did not
        // turn.
        return;
    }
    ViewToolsController::onKeyPress(key, modifiers);
}

} // namespace ShellUi
