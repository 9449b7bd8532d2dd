#pragma once

// The slicing data of one scene node: its triangles in world coordinates with edge adjacency and an octree.
// Built once per node on the visiting thread and then only read, by as many slicing jobs as are in flight.

#include "meshcutting/CuttingPlane.h"
#include "meshcutting/GeometrySlicer.h"
#include "meshcutting/OctreeNode.h"

#include <limits>
#include <memory>
#include <vector>

namespace slice {

namespace internal {
// Squared lengths below this count as zero: a direction this short has no usable orientation.
constexpr float kSmallestSquaredLength = std::numeric_limits<float>::min();
} // namespace internal

struct GeometrySlicer::GeometryMetaData
{
    std::vector<internal::Vertex> vertices;
    std::vector<internal::Edge> edges;
    std::vector<internal::Triangle> triangles;
    std::unique_ptr<internal::OctreeNode> octree;

    // Reads the node's triangles in world coordinates; a source whose indices run past its vertices gives
    // no triangles and one ERROR line.
    static std::shared_ptr<GeometryMetaData> Create(const vek::scenegraph::Geometry& i_geometry,
                                                    const vek::TransformStack<float>& i_transforms);
};

} // namespace slice
