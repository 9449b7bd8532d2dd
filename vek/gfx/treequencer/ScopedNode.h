#pragma once

#include "vek/gfx/scenegraph/Node.h"
#include "vek/gfx/treequencer/UserClipPlanesStack.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/TransformStack.h"

namespace vek {
namespace treequencer {

// Enters a node for the guard's life: its transform composed onto the stack's top, then its planes with the
// resulting world transform; left in reverse order, also when an exception passes.
class ScopedNode
{
public:
    ScopedNode(TransformStack<float>& io_transforms, UserClipPlanesStack& io_planes, scenegraph::Node const& i_node,
               Matrix<float> const& i_view_projection)
        : m_transform(io_transforms, i_node.GetTransform()),
          m_planes(io_planes, i_node.GetUserClipPlanes(), io_transforms.GetCurrentTransform(), i_view_projection)
    {
    }

    ScopedNode(ScopedNode const&) = delete;
    ScopedNode& operator=(ScopedNode const&) = delete;

private:
    ScopedTransform<float> const m_transform;
    ScopedUserClipPlanes const m_planes;
};

} // namespace treequencer
} // namespace vek
