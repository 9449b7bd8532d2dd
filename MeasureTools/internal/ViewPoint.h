#pragma once

#include "vek/math3d/Point.h"

#include <QPoint>

namespace ViewPanes {
class ViewController;
namespace View2d {
class View2dController;
}
} // namespace ViewPanes

namespace MeasureTools {
namespace Internal {

// The 2D tools' view controller: a controller of another kind is a broken invariant (fatal).
ViewPanes::View2d::View2dController& view2dController(ViewPanes::ViewController& controller, const char* logClass);

// Whether the view point lies inside the rectangle of the current slice; then, in position, the model point of
// the slice under it (the inverse of the object overlay's view transform at that point).
bool slicePointAt(const ViewPanes::View2d::View2dController& controller, const QPoint& viewPoint,
                  vek::Point<double, 3>& position);

} // namespace Internal
} // namespace MeasureTools
