/*
 * Distributes a mesh's triangles over an octree of the unit cube. CreateTriangleOctree transforms
 * the corners into the cube's coordinates, keeps the triangles that meet the cube, and lets
 * Builder split the root recursively. TriangleOverlapsBox decides membership at the root and in
 * the cells below. A triangle that crosses cell borders is listed in several leaves, and split
 * nodes hold no indices of their own. The tree stores only triangle numbers, so the transformed
 * corners can be dropped after building.
 */
#include "VekMesh3D/TriangleOctree.h"

#include "VekMesh3D/FaceVertexMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vek {

namespace {

using P3 = Point<double, 3>;
using V3 = Vector<double, 3>;

// Cells are tested grown by this much of the unit cube.
const double kCellPadding = 1e-6;

struct Builder
{
    // A reference, so the corner array must outlive the builder.
    const std::vector<std::array<P3, 3>>& triangles;
    std::uint32_t leafCapacity;
    std::uint32_t maximumDepth;

    void Split(octree::Node<std::vector<std::uint32_t>>& io_node, const P3& i_origin, double i_edge,
               std::uint32_t i_level) const
    {
        // The depth limit is what ends the recursion when more than leafCapacity triangles meet at
        // one point: the cell around that point receives them all, however small it gets. A
        // maximum depth of 0 leaves the root whole.
        if (io_node.GetData().size() <= leafCapacity || i_level >= maximumDepth) {
            return;
        }
        const double half = i_edge / 2.0;
        std::array<std::vector<std::uint32_t>, 8> children;
        std::array<P3, 8> origins;
        for (std::uint32_t child = 0; child < 8; ++child) {
            // Bits 0, 1 and 2 of the child number choose the upper half in x, y and z: child 5,
            // binary 101, starts at half in x and z and at the parent's origin in y.
            origins[child] = P3(i_origin[0] + half * (child & 1u), i_origin[1] + half * ((child >> 1) & 1u),
                                i_origin[2] + half * ((child >> 2) & 1u));
            const P3 centre = origins[child] + V3(half / 2.0, half / 2.0, half / 2.0);
            // Half the child's edge plus the padding, so that rounding cannot drop a triangle
            // lying on a border from both neighbouring cells.
            const V3 reach(half / 2.0 + kCellPadding, half / 2.0 + kCellPadding, half / 2.0 + kCellPadding);
            for (const std::uint32_t index : io_node.GetData()) {
                const auto& corners = triangles[index];
                if (TriangleOverlapsBox(centre, reach, corners[0], corners[1], corners[2])) {
                    children[child].push_back(index);
                }
            }
        }
        // Done only after the eight lists are filled from this data; releasing the memory before
        // recursing keeps the full lists from piling up along the path.
        io_node.GetData().clear();
        io_node.GetData().shrink_to_fit();
        io_node.Subdivide(std::move(children));
        for (std::uint32_t child = 0; child < 8; ++child) {
            Split(io_node.GetChildren()[child], origins[child], half, i_level + 1);
        }
    }
};

// Whether the projections of the triangle (relative to the box centre) and of the box onto the axis overlap.
bool OverlapOnAxis(const V3& i_axis, const V3& i_a, const V3& i_b, const V3& i_c, const V3& i_half)
{
    const double pa = Dot(i_axis, i_a);
    const double pb = Dot(i_axis, i_b);
    const double pc = Dot(i_axis, i_c);
    const double radius =
        i_half[0] * std::abs(i_axis[0]) + i_half[1] * std::abs(i_axis[1]) + i_half[2] * std::abs(i_axis[2]);
    // Touching counts as overlap. A zero axis, from parallel edges or a triangle without area,
    // projects everything to 0 and so never separates.
    return !(std::min({pa, pb, pc}) > radius || std::max({pa, pb, pc}) < -radius);
}

} // namespace

bool TriangleOverlapsBox(const P3& i_box_centre, const V3& i_box_half, const P3& i_first, const P3& i_second,
                         const P3& i_third)
{
    const V3 a = i_first - i_box_centre;
    const V3 b = i_second - i_box_centre;
    const V3 c = i_third - i_box_centre;
    const V3 edges[3] = {b - a, c - b, a - c};
    const V3 axes[3] = {V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1)};
    // Separating axis test: box and triangle are disjoint exactly if one of 13 axes parts them,
    // namely 3 box axes, the triangle's normal and 9 cross products of edges with box axes. The
    // box axes come first as they reject distant triangles early.
    for (const V3& axis : axes) {
        if (!OverlapOnAxis(axis, a, b, c, i_box_half)) {
            return false;
        }
    }
    if (!OverlapOnAxis(Cross(edges[0], edges[1]), a, b, c, i_box_half)) {
        return false;
    }
    for (const V3& edge : edges) {
        for (const V3& axis : axes) {
            if (!OverlapOnAxis(Cross(edge, axis), a, b, c, i_box_half)) {
                return false;
            }
        }
    }
    return true;
}

std::unique_ptr<TriangleOctree> CreateTriangleOctree(const FaceVertexMesh& i_mesh, const Matrix<float>& i_transform,
                                                     std::uint32_t i_leaf_capacity, std::uint32_t i_maximum_depth)
{
    std::vector<std::array<P3, 3>> triangles(i_mesh.GetNumTriangles());
    std::vector<std::uint32_t> atRoot;
    atRoot.reserve(i_mesh.GetNumTriangles());
    const P3 rootCentre(0.5, 0.5, 0.5);
    const V3 rootReach(0.5 + kCellPadding, 0.5 + kCellPadding, 0.5 + kCellPadding);
    for (std::size_t index = 0; index < triangles.size(); ++index) {
        const FaceVertexMesh::Triangle& triangle = i_mesh.GetTriangle(index);
        for (std::size_t corner = 0; corner < 3; ++corner) {
            triangles[index][corner] = P3(i_transform * i_mesh.GetPoint(triangle.GetVertexIndex(corner)));
        }
        // A triangle wholly outside the padded cube is left out of the tree, so the transform has
        // to bring the wanted part of the mesh into the range 0 to 1.
        if (TriangleOverlapsBox(rootCentre, rootReach, triangles[index][0], triangles[index][1], triangles[index][2])) {
            atRoot.push_back(static_cast<std::uint32_t>(index));
        }
    }
    auto tree = std::make_unique<TriangleOctree>(std::move(atRoot));
    const Builder builder{triangles, i_leaf_capacity, i_maximum_depth};
    builder.Split(tree->GetRoot(), P3(0.0, 0.0, 0.0), 1.0, 0);
    return tree;
}

} // namespace vek
