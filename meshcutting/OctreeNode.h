#pragma once

#include "MeshCuttingExport.h"
#include "vek/math3d/Point.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace slice {
namespace internal {

struct Triangle;

// Indexes a mesh's triangles so that a cut only looks near the plane. Interior nodes keep the triangles that
// straddle their dividing planes; nodes only point into the mesh's triangle array.
class MESHCUTTING_EXPORT OctreeNode
{
public:
    static constexpr std::size_t kLeafSize = 100;
    // Coincident or degenerate triangles keep fitting into one ever smaller child; the split ends here.
    static constexpr int kMaxDepth = 24;

    OctreeNode(const vek::Point<float, 3>& i_lower, const vek::Point<float, 3>& i_upper);

    static std::unique_ptr<OctreeNode> CreateRoot(const vek::Point<float, 3>& i_lower,
                                                  const vek::Point<float, 3>& i_upper, Triangle* ip_first,
                                                  std::size_t i_count);

    void Build() { Build(0); }

    bool Contains(const vek::Point<float, 3>& i_point) const;
    // All three vertices in the closed box.
    bool Contains(const Triangle& i_triangle) const;

    const vek::Point<float, 3>& GetLower() const { return m_lower; }
    const vek::Point<float, 3>& GetUpper() const { return m_upper; }
    const std::vector<Triangle*>& GetTriangles() const { return m_triangles; }
    const std::vector<OctreeNode>& GetChildren() const { return m_children; }

private:
    void Build(int i_depth);

    vek::Point<float, 3> m_lower;
    vek::Point<float, 3> m_upper;
    std::vector<OctreeNode> m_children;
    std::vector<Triangle*> m_triangles;
};

} // namespace internal
} // namespace slice
