#pragma once

#include "vek/math3d/CubeElementIds.h"

#include <array>

namespace vek {
namespace octree {

// What the dual traversal reports: every leaf cell, and every face, edge and vertex that leaf cells share inside
// the traversed cell, each with the cells around it. A cell array is indexed by vertex code (the cell on the side
// of the element that the code's bits name); only the entries a vertex list names take part.
template <typename TStepper> class ITreeElementVisitor
{
public:
    virtual ~ITreeElementVisitor() = default;

    virtual void VisitNode_(const TStepper& i_stepper) = 0;
    // Both cells of the face are leaves; the orientation is the face normal.
    virtual void VisitFace_(const std::array<TStepper, 8>& i_steppers,
                            const std::array<CubeElementIds::Vertex, 2>& i_vertices,
                            CubeSpaceIds::Orientation i_orientation) = 0;
    // All four cells around the edge are leaves; the orientation is the edge's direction.
    virtual void VisitEdge_(const std::array<TStepper, 8>& i_steppers,
                            const std::array<CubeElementIds::Vertex, 4>& i_vertices,
                            CubeSpaceIds::Orientation i_orientation) = 0;
    // All eight cells around the point are leaves.
    virtual void VisitVertex_(const std::array<TStepper, 8>& i_steppers) = 0;
};

} // namespace octree
} // namespace vek
