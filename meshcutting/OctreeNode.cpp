/*
 * Sorts pointers to a mesh's triangles into nested boxes. The root starts with all of them, and
 * Build hands each one that fits wholly into an octant down to that child, then repeats this in
 * the children. A triangle therefore sits in exactly one node, and a search has to look at the
 * triangles of interior nodes as well as those of the leaves.
 */
#include "meshcutting/OctreeNode.h"

#include "meshcutting/CuttingPlane.h"

namespace slice {
namespace internal {

using Point3 = vek::Point<float, 3>;

OctreeNode::OctreeNode(const Point3& i_lower, const Point3& i_upper) : m_lower(i_lower), m_upper(i_upper) {}

// The nodes keep addresses into the array at ip_first, so it must neither move nor die before the
// tree. A count of zero gives an empty root and allows a null ip_first.
std::unique_ptr<OctreeNode> OctreeNode::CreateRoot(const Point3& i_lower, const Point3& i_upper, Triangle* ip_first,
                                                   std::size_t i_count)
{
    auto root = std::make_unique<OctreeNode>(i_lower, i_upper);
    root->m_triangles.reserve(i_count);
    for (std::size_t index = 0; index < i_count; ++index) {
        root->m_triangles.push_back(ip_first + index);
    }
    return root;
}

bool OctreeNode::Contains(const Point3& i_point) const
{
    for (int axis = 0; axis < 3; ++axis) {
        // Written as a negated test so that a NaN coordinate counts as outside.
        if (!(m_lower[axis] <= i_point[axis] && i_point[axis] <= m_upper[axis])) {
            return false;
        }
    }
    return true;
}

bool OctreeNode::Contains(const Triangle& i_triangle) const
{
    const Edge& e0 = *i_triangle.edges[0];
    const Edge& e1 = *i_triangle.edges[1];
    // Edge 1 starts or ends at the vertex edge 0 does not hold; either way its two ends cover it.
    return Contains(*e0.first) && Contains(*e0.second) && Contains(*e1.first) && Contains(*e1.second);
}

void OctreeNode::Build(int i_depth)
{
    if (m_triangles.size() <= kLeafSize || i_depth >= kMaxDepth) {
        return;
    }
    const Point3& l = m_lower;
    const Point3& u = m_upper;
    const Point3 c((l[0] + u[0]) / 2.0f, (l[1] + u[1]) / 2.0f, (l[2] + u[2]) / 2.0f);
    m_children.reserve(8);
    m_children.emplace_back(Point3(l[0], l[1], l[2]), Point3(c[0], c[1], c[2]));
    m_children.emplace_back(Point3(c[0], l[1], l[2]), Point3(u[0], c[1], c[2]));
    m_children.emplace_back(Point3(c[0], c[1], l[2]), Point3(u[0], u[1], c[2]));
    m_children.emplace_back(Point3(l[0], c[1], l[2]), Point3(c[0], u[1], c[2]));
    m_children.emplace_back(Point3(l[0], c[1], c[2]), Point3(c[0], u[1], u[2]));
    m_children.emplace_back(Point3(l[0], l[1], c[2]), Point3(c[0], c[1], u[2]));
    m_children.emplace_back(Point3(c[0], l[1], c[2]), Point3(u[0], c[1], u[2]));
    m_children.emplace_back(Point3(c[0], c[1], c[2]), Point3(u[0], u[1], u[2]));

    std::vector<Triangle*> kept;
    bool moved = false;
    bool shrinking = true;
    for (Triangle* triangle : m_triangles) {
        bool placed = false;
        // A triangle lying in a dividing plane can fit two children; the first one takes it. With
        // a box from 0 to 8 the plane is at 4: a triangle spanning 1 to 3 moves down, one spanning
        // 3 to 5 stays.
        for (OctreeNode& child : m_children) {
            if (child.Contains(*triangle)) {
                child.m_triangles.push_back(triangle);
                placed = true;
                break;
            }
        }
        if (placed) {
            moved = true;
        } else {
            kept.push_back(triangle);
        }
    }
    // In a box that is a single point the midpoint equals both corners, so a child would repeat
    // its parent.
    for (const OctreeNode& child : m_children) {
        if (child.m_lower == m_lower && child.m_upper == m_upper) {
            shrinking = false;
        }
    }
    // The node's own list is still complete here, so dropping the children turns it back into a
    // leaf.
    if (!moved || !shrinking) {
        m_children.clear();
        return;
    }
    m_triangles = std::move(kept);
    for (OctreeNode& child : m_children) {
        child.Build(i_depth + 1);
    }
}

} // namespace internal
} // namespace slice
