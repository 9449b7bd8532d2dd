#pragma once

#include "vek/math3d/CubeElementIds.h"
#include "vek/octree/ITreeElementVisitor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

// The dual traversal: a face, edge or vertex is followed down the tree until every cell around it is a leaf, and
// only then reported, so each element is reported once, at the finest level at which it exists. Elements on the
// boundary of the traversed cell are never reported. Nodes are reached only through the stepper's own IsLeaf and
// GoToChild, so a stepper with another leaf rule plugs in unchanged. Runs on the caller's thread; the tree must
// not change meanwhile.
namespace vek {
namespace octree {
namespace internal {

namespace TraversalTables {

using V = CubeElementIds::Vertex;

// Per axis (x, y, z): the cell pairs across the faces normal to it and the cell quadruples around the edges along
// it, in Z order over the two other axes (axis + 1 first).
constexpr std::uint32_t facePairs[3][4][2] = {
    {{0, 1}, {2, 3}, {4, 5}, {6, 7}}, {{0, 2}, {4, 6}, {1, 3}, {5, 7}}, {{0, 4}, {1, 5}, {2, 6}, {3, 7}}};
constexpr std::uint32_t edgeQuadruples[3][2][4] = {
    {{0, 2, 4, 6}, {1, 3, 5, 7}}, {{0, 4, 1, 5}, {2, 6, 3, 7}}, {{0, 1, 2, 3}, {4, 5, 6, 7}}};

inline std::size_t AxisOf(CubeSpaceIds::Orientation i_orientation)
{
    return i_orientation == CubeSpaceIds::X ? 0 : (i_orientation == CubeSpaceIds::Y ? 1 : 2);
}

inline std::array<V, 2> Pair(std::size_t i_axis, std::size_t i_index)
{
    return {{V(facePairs[i_axis][i_index][0]), V(facePairs[i_axis][i_index][1])}};
}

inline std::array<V, 4> Quadruple(std::size_t i_axis, std::size_t i_index)
{
    const std::uint32_t* q = edgeQuadruples[i_axis][i_index];
    return {{V(q[0]), V(q[1]), V(q[2]), V(q[3])}};
}

constexpr CubeSpaceIds::Orientation orientations[3] = {CubeSpaceIds::X, CubeSpaceIds::Y, CubeSpaceIds::Z};

} // namespace TraversalTables

// A copy of the stepper moved into the child at the vertex; a leaf stays where it is.
template <typename TStepper> TStepper Descend_(const TStepper& i_stepper, CubeElementIds::Vertex i_vertex)
{
    TStepper copy(i_stepper);
    if (!copy.IsLeaf()) {
        copy.GoToChild(i_vertex);
    }
    return copy;
}

template <typename TStepper, std::size_t N>
bool AreAllLeaves_(const std::array<TStepper, 8>& i_steppers, const std::array<CubeElementIds::Vertex, N>& i_vertices)
{
    for (const CubeElementIds::Vertex vertex : i_vertices) {
        if (!i_steppers[vertex].IsLeaf()) {
            return false;
        }
    }
    return true;
}

template <typename TStepper> bool AreAllLeaves_(const std::array<TStepper, 8>& i_steppers)
{
    for (const TStepper& stepper : i_steppers) {
        if (!stepper.IsLeaf()) {
            return false;
        }
    }
    return true;
}

template <typename TStepper>
void TraverseVertex_(const std::array<TStepper, 8>& i_steppers, ITreeElementVisitor<TStepper>& io_visitor);
template <typename TStepper>
void TraverseEdge_(const std::array<TStepper, 8>& i_steppers, const std::array<CubeElementIds::Vertex, 4>& i_vertices,
                   CubeSpaceIds::Orientation i_orientation, ITreeElementVisitor<TStepper>& io_visitor);
template <typename TStepper>
void TraverseFace_(const std::array<TStepper, 8>& i_steppers, const std::array<CubeElementIds::Vertex, 2>& i_vertices,
                   CubeSpaceIds::Orientation i_orientation, ITreeElementVisitor<TStepper>& io_visitor);

namespace TraversalTables {

// Entry p is the cell of the array at p descended into its child 7 - p (towards the shared point) or, with a
// source list, the child at the given vertex of the given cell.
template <typename TStepper, std::size_t... I>
std::array<TStepper, 8> TowardsCentre(const std::array<TStepper, 8>& i_steppers, std::index_sequence<I...>)
{
    return {{Descend_(i_steppers[I], CubeElementIds::Vertex(7 - I))...}};
}

template <typename TStepper, std::size_t... I>
std::array<TStepper, 8> Children(const TStepper& i_stepper, std::index_sequence<I...>)
{
    return {{Descend_(i_stepper, CubeElementIds::Vertex(I))...}};
}

} // namespace TraversalTables

// Reports everything in the cell of the stepper: the whole subtree of child v before child v + 1, then the
// faces and edges between the children axis by axis, then their common vertex.
template <typename TStepper> void TraverseNode_(const TStepper& i_stepper, ITreeElementVisitor<TStepper>& io_visitor)
{
    using namespace TraversalTables;
    if (i_stepper.IsLeaf()) {
        io_visitor.VisitNode_(i_stepper);
        return;
    }
    const std::array<TStepper, 8> children = Children(i_stepper, std::make_index_sequence<8>());
    for (const TStepper& child : children) {
        TraverseNode_(child, io_visitor);
    }
    for (std::size_t axis = 0; axis < 3; ++axis) {
        for (std::size_t index = 0; index < 4; ++index) {
            TraverseFace_(children, Pair(axis, index), orientations[axis], io_visitor);
        }
        for (std::size_t index = 0; index < 2; ++index) {
            TraverseEdge_(children, Quadruple(axis, index), orientations[axis], io_visitor);
        }
    }
    TraverseVertex_(children, io_visitor);
}

template <typename TStepper>
void TraverseFace_(const std::array<TStepper, 8>& i_steppers, const std::array<CubeElementIds::Vertex, 2>& i_vertices,
                   CubeSpaceIds::Orientation i_orientation, ITreeElementVisitor<TStepper>& io_visitor)
{
    using namespace TraversalTables;
    const TStepper& low = i_steppers[i_vertices[0]];
    const TStepper& high = i_steppers[i_vertices[1]];
    if (low.IsLeaf() && high.IsLeaf()) {
        io_visitor.VisitFace_(i_steppers, i_vertices, i_orientation);
        return;
    }
    const std::size_t axis = AxisOf(i_orientation);
    std::array<TStepper, 8> next(i_steppers);
    for (std::size_t index = 0; index < 4; ++index) {
        const std::array<V, 2> pair = Pair(axis, index);
        next[pair[0]] = Descend_(low, pair[1]);
        next[pair[1]] = Descend_(high, pair[0]);
        TraverseFace_(next, pair, i_orientation, io_visitor);
    }
    for (std::size_t other = 0; other < 3; ++other) {
        if (other == axis) {
            continue;
        }
        for (std::size_t index = 0; index < 2; ++index) {
            TraverseEdge_(next, Quadruple(other, index), orientations[other], io_visitor);
        }
    }
    TraverseVertex_(next, io_visitor);
}

template <typename TStepper>
void TraverseEdge_(const std::array<TStepper, 8>& i_steppers, const std::array<CubeElementIds::Vertex, 4>& i_vertices,
                   CubeSpaceIds::Orientation i_orientation, ITreeElementVisitor<TStepper>& io_visitor)
{
    using namespace TraversalTables;
    if (AreAllLeaves_(i_steppers, i_vertices)) {
        io_visitor.VisitEdge_(i_steppers, i_vertices, i_orientation);
        return;
    }
    const std::size_t axis = AxisOf(i_orientation);
    std::array<TStepper, 8> next(i_steppers);
    for (std::size_t index = 0; index < 2; ++index) {
        const std::array<V, 4> quadruple = Quadruple(axis, index);
        // Each cell gives its child that touches the edge, the one diagonally across the edge from its place.
        for (std::size_t k = 0; k < 4; ++k) {
            next[quadruple[k]] = Descend_(i_steppers[i_vertices[k]], quadruple[3 - k]);
        }
        TraverseEdge_(next, quadruple, i_orientation, io_visitor);
    }
    TraverseVertex_(next, io_visitor);
}

template <typename TStepper>
void TraverseVertex_(const std::array<TStepper, 8>& i_steppers, ITreeElementVisitor<TStepper>& io_visitor)
{
    if (AreAllLeaves_(i_steppers)) {
        io_visitor.VisitVertex_(i_steppers);
        return;
    }
    TraverseVertex_(TraversalTables::TowardsCentre(i_steppers, std::make_index_sequence<8>()), io_visitor);
}

} // namespace internal
} // namespace octree
} // namespace vek
