#pragma once

#include "VekComponentsExport.h"
#include "vek/gfx/treequencer/IVisitor.h"

#include <functional>

namespace vek {
namespace scenegraph {
class Geometry;
}
} // namespace vek

namespace VekComponents {

// Calls one function on every geometry node of a scene tree, depth first in child order. The 3D view uses it to
// put a presenter's nodes into highlight groups and to take clipping nodes out.
//
// Threads: the thread that owns the walked tree.
class VEKCOMPONENTS_EXPORT GeometryVisitor : public vek::treequencer::IVisitor
{
public:
    using Function = std::function<void(vek::scenegraph::Geometry&)>;

    explicit GeometryVisitor(Function function);
    ~GeometryVisitor();

    void setVisitorFunction(Function function);

    void Visit(vek::scenegraph::Subtree& io_subtree) override;
    void Visit(vek::scenegraph::Geometry& io_geometry) override;
    void Visit(vek::scenegraph::PointCloud&) override {}

private:
    Function m_function;
};

} // namespace VekComponents
