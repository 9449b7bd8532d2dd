/*
 * Connects the 3D measurement tools to the 3D view: one function checks and narrows the controller
 * type when a tool is built, the other turns a view position into a point on a surface.
 */
#include "MeasureTools/internal/SurfacePoint.h"

#include "Logger/Log.h"
#include "Model/Dom/Surface.h"
#include "ViewPanes/View3d/Scene3dPresenterManager.h"
#include "ViewPanes/View3d/Scene3dSurfacePresenter.h"
#include "ViewPanes/View3d/View3dController.h"
#include "vek/math3d/Point.h"

namespace MeasureTools {
namespace Internal {

ViewPanes::View3d::View3dController& view3dController(ViewPanes::ViewController& controller, const char* logClass)
{
    // The cast gives null for any other kind of controller; logClass names the tool that asked.
    auto* view3d = qobject_cast<ViewPanes::View3d::View3dController*>(&controller);
    if (!view3d)
        LOGGER_FATAL_ABORT(logClass, "the view controller is not the 3D view's!");
    return *view3d;
}

bool surfacePointAt(const ViewPanes::View3d::View3dController& controller, const QPoint& viewPoint,
                    Model::Dom::PointOnObject& point)
{
    vek::Point<float, 3> picked;
    ViewPanes::View3d::Scene3dSurfacePresenter* presenter =
        controller.getScene3dPresenterManager()->pick(viewPoint, &picked);
    // Leaves before the output is touched, so a miss keeps the caller's point as it was.
    if (!presenter)
        return false;
    point.position = vek::Point<double, 3>(picked[0], picked[1], picked[2]);
    point.object = presenter->getSurface();
    return true;
}

} // namespace Internal
} // namespace MeasureTools
