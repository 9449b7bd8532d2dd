#pragma once

#include "ViewPanes/Overlay/TransformProvider.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

#include <QPoint>

namespace ImplantHandles {
namespace Internal {

// The world direction along the screen's depth axis: the inverse of the provider's transform at the model
// origin applied to (0, 0, 1), normalised. The zero vector when that transform has no inverse.
vek::Vector<double, 3> viewDirection(const ViewPanes::Overlay::TransformProvider& provider);

// The model point under a view pixel, the provider being asked at that very position (curved views have
// position-dependent transforms). A point that is not finite when the transform has no inverse.
vek::Point<double, 3> viewToModel(const ViewPanes::Overlay::TransformProvider& provider, const QPoint& position);

} // namespace Internal
} // namespace ImplantHandles
