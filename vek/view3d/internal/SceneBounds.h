#pragma once

#include "vek/math3d/Rect.h"

#include <memory>

namespace vek {
namespace scenegraph {
class Node;
}
namespace view3d {
namespace Internal {

// The node's bounds moved by its own transform; origin (0, 0, 0), size (-1, -1, -1) for no node.
Rect<float, 3> GetSceneTreeBounds(std::shared_ptr<scenegraph::Node> const& ip_node);

} // namespace Internal
} // namespace view3d
} // namespace vek
