#pragma once

#include "VekComponents/Polyplane.h"
#include "VekComponentsExport.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/PolylineCurveLength.h"

namespace VekComponents {
namespace Internal {

// The polyplane of a panoramic curve: its vertices in index order (a closed curve without its repeated closing
// vertex) in single precision, extruded along (0, 0, 1).
VEKCOMPONENTS_EXPORT vek::Polyplane<float> buildPolyplane(const vek::PolylineCurveLength<double>& curve);

// The distance along the curve of a point: measured in the sector that holds it, or, for an open curve, along the
// straight extension of the first or last segment when the point lies before the start or beyond the end and
// that extension is nearer. A point of a closed curve that no sector holds is measured in the nearest sector.
VEKCOMPONENTS_EXPORT float getPositionFromPointOnExtrapolatedPolyplane(const vek::Polyplane<float>& polyplane,
                                                                       const vek::Point<float, 3>& point);

// (distance along the curve, offset across it towards the side of the sector planes' normals negated, height).
VEKCOMPONENTS_EXPORT vek::Point<float, 3> straighten(const vek::Polyplane<float>& polyplane,
                                                     const vek::Point<float, 3>& point);

} // namespace Internal
} // namespace VekComponents
