#include "VekComponents/GeometryVisitor.h"

#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"

#include <memory>
#include <utility>

namespace VekComponents {

GeometryVisitor::GeometryVisitor(Function function) : m_function(std::move(function)) {}

GeometryVisitor::~GeometryVisitor() = default;

void GeometryVisitor::setVisitorFunction(Function function)
{
    m_function = std::move(function);
}

void GeometryVisitor::Visit(vek::scenegraph::Subtree& io_subtree)
{
    // The function may take nodes out of the tree (clipping does): walk a copy of the child list, which also
    // holds each child while it is visited.
    const vek::scenegraph::Subtree::Children children(io_subtree.begin(), io_subtree.end());
    for (const std::shared_ptr<vek::scenegraph::Node>& child : children)
        child->Accept(*this);
}

void GeometryVisitor::Visit(vek::scenegraph::Geometry& io_geometry)
{
    if (m_function)
        m_function(io_geometry);
}

} // namespace VekComponents
