#pragma once

#include "Model/Dom/PointOnObject.h"

#include <QPoint>

namespace ViewPanes {
class ViewController;
namespace View3d {
class View3dController;
}
} // namespace ViewPanes

namespace MeasureTools {
namespace Internal {

// The 3D tools' view controller: a controller of another kind is a broken invariant (fatal).
ViewPanes::View3d::View3dController& view3dController(ViewPanes::ViewController& controller, const char* logClass);

// Whether a surface is picked under the view point; then, in point, the picked point on that surface.
bool surfacePointAt(const ViewPanes::View3d::View3dController& controller, const QPoint& viewPoint,
                    Model::Dom::PointOnObject& point);

} // namespace Internal
} // namespace MeasureTools
