/*
 * Reads the node's bounds, then moves a local copy of them by the node's own transform, so the
 * node itself stays unchanged.
 */
#include "vek/view3d/internal/SceneBounds.h"

#include "vek/gfx/scenegraph/Node.h"

namespace vek {
namespace view3d {
namespace Internal {

Rect<float, 3> GetSceneTreeBounds(std::shared_ptr<scenegraph::Node> const& ip_node)
{
    if (!ip_node)
        return Rect<float, 3>();
    Rect<float, 3> bounds = ip_node->GetBounds();
    bounds.Transform(ip_node->GetTransform());
    return bounds;
}

} // namespace Internal
} // namespace view3d
} // namespace vek
