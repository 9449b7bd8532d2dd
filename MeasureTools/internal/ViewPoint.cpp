/*
 * Narrows a generic view controller to the slice view's, aborting on another kind, and maps a view
 * pixel to the model point under it through that controller's manipulator and object overlay
 * scene.
 */
#include "MeasureTools/internal/ViewPoint.h"

#include "Logger/Log.h"
#include "ViewPanes/Overlay/ObjectOverlayScene.h"
#include "ViewPanes/View2d/View2dController.h"
#include "ViewPanes/View2d/View2dManipulator.h"
#include "vek/math3d/Matrix.h"

namespace MeasureTools {
namespace Internal {

ViewPanes::View2d::View2dController& view2dController(ViewPanes::ViewController& controller, const char* logClass)
{
    auto* view2d = qobject_cast<ViewPanes::View2d::View2dController*>(&controller);
    if (!view2d)
        LOGGER_FATAL_ABORT(logClass, "the view controller is not a slice view's!");
    return *view2d;
}

bool slicePointAt(const ViewPanes::View2d::View2dController& controller, const QPoint& viewPoint,
                  vek::Point<double, 3>& position)
{
    if (!controller.getViewManipulator()->getViewSliceRect().contains(QPointF(viewPoint)))
        return false;
    const vek::Point<double, 3> onView(viewPoint.x(), viewPoint.y(), 0.0);
    // The provider is asked with the view point itself, at z 0, because the model point is not
    // known yet. An early false has left position as the caller had it.
    const vek::Matrix<double> toView =
        controller.getObjectOverlayScene()->getViewTransformProvider().getTransform(onView);
    position = toView.GetInverse() * onView;
    return true;
}

} // namespace Internal
} // namespace MeasureTools
