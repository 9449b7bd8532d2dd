/*
 * Inverts the view's transform to get from the screen back to the model, for a direction and for a
 * point.
 */
#include "ImplantHandles/internal/ViewDirection.h"

#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/Matrix.h"

#include <limits>
#include <stdexcept>

namespace ImplantHandles {
namespace Internal {

vek::Vector<double, 3> viewDirection(const ViewPanes::Overlay::TransformProvider& provider)
{
    try {
        // Applied to a vector, the inverse brings in no translation; normalising then removes the
        // zoom.
        const vek::Matrix<double> inverse = provider.getTransform(vek::Point<double, 3>(0, 0, 0)).GetInverse();
        return vek::GetNormalized(inverse * vek::Vector<double, 3>(0, 0, 1));
    } catch (const std::domain_error&) {
        return vek::Vector<double, 3>(0, 0, 0);
    }
}

vek::Point<double, 3> viewToModel(const ViewPanes::Overlay::TransformProvider& provider, const QPoint& position)
{
    const vek::Point<double, 3> point(position.x(), position.y(), 0.0);
    try {
        return provider.getTransform(point).GetInverse() * point;
    } catch (const std::domain_error&) {
        // Comparisons with NaN are false, so callers must test for a finite point explicitly.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return vek::Point<double, 3>(nan, nan, nan);
    }
}

} // namespace Internal
} // namespace ImplantHandles
