/*
 * Supplies the base controller with the tools for a slice view. The constructor installs the
 * permanent tool at once; the two create methods build the others on request and hand over their
 * ownership. Both answer a tool they cannot supply with a log line and null, which the caller has
 * to expect.
 */
#include "ShellUi/View2dToolsController.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "ViewPanes/CreationToolFactory.h"
#include "ViewPanes/View2d/View2dController.h"
#include "ViewPanes/View2d/View2dPanningTool.h"
#include "ViewPanes/View2d/View2dPermanentTool.h"
#include "ViewPanes/View2d/View2dSelectionTool.h"
#include "ViewPanes/View2d/View2dZoomingTool.h"

namespace ShellUi {

namespace {

const char* const view2d_tools_log_class = "View2dToolsController";

} // namespace

View2dToolsController::View2dToolsController(ViewPanes::View2d::View2dController& view2dController,
                                             LeftToolbarController& leftToolbarController)
    : ViewToolsController(view2dController, leftToolbarController, LeftToolbarController::Selection),
      view2dController(view2dController)
{
    setTool(std::make_unique<ViewPanes::View2d::View2dPermanentTool>(view2dController), Permanent);
}

View2dToolsController::~View2dToolsController() = default;

std::unique_ptr<ViewPanes::ViewTool> View2dToolsController::createOrdinaryTool(LeftToolbarController::ToolType type)
{
    switch (type) {
    case LeftToolbarController::Selection:
        return std::make_unique<ViewPanes::View2d::View2dSelectionTool>(view2dController);
    case LeftToolbarController::Panning:
        return std::make_unique<ViewPanes::View2d::View2dPanningTool>(view2dController);
    case LeftToolbarController::Zooming:
        return std::make_unique<ViewPanes::View2d::View2dZoomingTool>(view2dController);
    // Rotation ends up here, as there is no such case above, so the request is logged as
    // information and not as a warning.
    default:
        LOGGER_INFO(view2d_tools_log_class, "requested creation of unsupported tool type " << int(type));
        return nullptr;
    }
}

std::unique_ptr<ViewPanes::ViewTool> View2dToolsController::createMeasurementCreationTool()
{
    std::unique_ptr<ViewPanes::ViewTool> tool;
    // The tool is requested by the measurement's class name, so the factory must know it under
    // that string. A missing factory and a factory that returns nothing end alike, in the warning
    // below and a null result.
    if (auto* factory = Core::ObjectsPool::getInstance().find<ViewPanes::CreationToolFactory>(false))
        tool = factory->createTool(Model::Dom::DistanceMeasurement2D::staticMetaObject.className(), view2dController);
    if (!tool)
        LOGGER_WARN(view2d_tools_log_class, "cannot create DistanceMeasurement2D creation tool.");
    return tool;
}

} // namespace ShellUi
