#pragma once

namespace vek {

namespace scenegraph {
class Subtree;
class Geometry;
class PointCloud;
class Volume;
} // namespace scenegraph

namespace treequencer {

// The walk over the scene graph: each node calls the overload of its own type. Visitors are destroyed
// through their own type, never through this interface.
class IVisitor
{
public:
    virtual void Visit(scenegraph::Subtree& io_subtree) = 0;
    virtual void Visit(scenegraph::Geometry& io_geometry) = 0;
    virtual void Visit(scenegraph::PointCloud& io_point_cloud) = 0;
    virtual void Visit(scenegraph::Volume&) {}

protected:
    IVisitor() = default;
    IVisitor(IVisitor const&) = default;
    IVisitor& operator=(IVisitor const&) = default;
    ~IVisitor() = default;
};

} // namespace treequencer
} // namespace vek
