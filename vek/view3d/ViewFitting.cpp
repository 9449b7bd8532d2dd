/*
 * Works out how far to zoom so that a box fills the view, and applies that zoom and the box's
 * middle to a view's camera.
 */
#include "vek/view3d/ViewFitting.h"

#include "vek/gfx/scenegraph/Node.h"
#include "vek/view3d/ICamera.h"
#include "vek/view3d/View3D.h"

#include <algorithm>
#include <stdexcept>

namespace vek {
namespace view3d {

double CalculateZoomLevelToFitView(Matrix<float> const& i_view, Matrix<float> const& i_projection,
                                   Rect<float, 3> const& i_bounds, double i_border)
{
    if (i_border < 0.0 || i_border > 1.0)
        throw std::range_error("Border outside of the valid range");
    if (i_bounds.IsEmpty())
        return 0.0;
    Rect<float, 3> box = i_bounds;
    box.Transform(i_view);
    box.Transform(i_projection);
    double const extent = std::max(static_cast<double>(box.GetExtent()[0]), static_cast<double>(box.GetExtent()[1]));
    // A projected extent of 0.5 with a border of 0.1 gives 0.9 / 0.25 = 3.6; an extent of 2
    // without border gives 1.
    return (1.0 - i_border) / (0.5 * extent);
}

void FitSceneToView(std::shared_ptr<View3D> const& ip_view, std::shared_ptr<scenegraph::Node> const& ip_scene,
                    double i_border)
{
    if (!ip_view || !ip_scene)
        throw std::invalid_argument("View or scene cannot be nullptr");
    Rect<float, 3> const bounds = ip_scene->GetBounds();
    // Without this return the factor would be 0 and would wipe out the camera's zoom.
    if (bounds.IsEmpty())
        return;
    std::shared_ptr<ICamera> const camera = ip_view->GetCamera();
    double const factor =
        CalculateZoomLevelToFitView(camera->GetViewTransform(), ip_view->GetProjectionTransform(), bounds, i_border);
    // The factor is relative to the transforms just read, so it multiplies the current zoom: 2
    // becomes 7.2 for a factor of 3.6.
    camera->SetLinearZoom(static_cast<float>(factor) * camera->GetLinearZoom());
    camera->SetCenter(bounds.GetOrigin() + bounds.GetExtent() * 0.5f);
}

} // namespace view3d
} // namespace vek
