#pragma once

#include "ClearanceExport.h"
#include "ProjectSchema/ScrewParametricModel.h"
#include "vek/math3d/Point.h"

#include <vector>

namespace Clearance {
namespace Internal {

// The screw's outline as (radius, height) points from the apex (height = total length) to the platform (height
// 0), both ends on the axis: the envelope of the volume the screw sweeps when pushed in along its axis from the
// occlusal side, so its radius never shrinks towards the platform. The parts are listed occlusal first.
CLEARANCE_EXPORT std::vector<vek::Point<float, 2>>
screwOutline(const std::vector<vantorel::ScrewParametricModel::Part>& parts, float totalLength);

// The outline with every point but the two on the axis moved outwards by the margin.
CLEARANCE_EXPORT std::vector<vek::Point<float, 2>> widenedOutline(std::vector<vek::Point<float, 2>> outline,
                                                                  float margin);

} // namespace Internal
} // namespace Clearance
