#pragma once

#include "VekView3DExport.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"

#include <memory>

namespace vek {

namespace scenegraph {
class Node;
}

namespace view3d {

class View3D;

// The zoom factor that makes a box, after the view and projection transforms, fill the view up to a border
// fraction: (1 - border) / (half the larger of its projected width and height). 0 for an empty box. Throws
// std::range_error for a border outside [0, 1].
VEKVIEW3D_EXPORT double CalculateZoomLevelToFitView(Matrix<float> const& i_view, Matrix<float> const& i_projection,
                                                    Rect<float, 3> const& i_bounds, double i_border);

// Zooms the view's camera by that factor (clamped) and centres it on the scene's own bounds, not moved by the
// scene's transform. Leaves the camera alone for empty bounds; throws std::invalid_argument for an empty pointer.
VEKVIEW3D_EXPORT void FitSceneToView(std::shared_ptr<View3D> const& ip_view,
                                     std::shared_ptr<scenegraph::Node> const& ip_scene, double i_border);

} // namespace view3d
} // namespace vek
