/*
 * Turns a geometry node's triangles into the linked mesh that the slicer walks. The source is read
 * into plain index and position arrays, repeated points are welded where the source shares none,
 * and the indices are checked before anything points at a vertex. Then the vertices are moved to
 * world coordinates, edges are matched between neighbouring triangles, and the octree is built
 * last over the finished triangles. Vertices, edges and triangles refer to each other by address,
 * so their vectors get their full size before the first pointer is taken.
 */
#include "meshcutting/internal/SlicingMesh.h"

#include "vek/gfx/GeometrySource.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/logging/DefaultLog.h"
#include "vek/math3d/PointHash.h"

#include <algorithm>
#include <unordered_map>

namespace slice {

namespace {

// The two vertex indices of an edge, the smaller in the high half: the same key from either triangle.
std::uint64_t EdgeKey(std::uint32_t i_a, std::uint32_t i_b)
{
    // Widened before the shift, which would not fit in 32 bits. Both (7, 3) and (3, 7) give 3 in
    // the high half and 7 in the low half.
    return (std::uint64_t(std::min(i_a, i_b)) << 32) | std::max(i_a, i_b);
}

using RawVec3 = vek::renderdata::Vec3<float>;

// Reads every primitive of the source, also over several calls; unindexed sources get indices 0 … 3P − 1.
// Returns the number of primitives delivered.
std::size_t ReadGeometry(const vek::IGeometrySource& i_source, std::size_t i_primitives, std::size_t i_vertices,
                         std::vector<std::uint32_t>& o_indices, std::vector<RawVec3>& o_positions)
{
    const bool shared = i_source.HasSharedVertices();
    o_indices.assign(3 * i_primitives, 0u);
    o_positions.assign(i_vertices, RawVec3{0.0f, 0.0f, 0.0f});
    // Normals are received only to fill the sink and are dropped on return; the triangles compute
    // their own from the vertices.
    std::vector<RawVec3> normals(i_vertices, RawVec3{0.0f, 0.0f, 0.0f});
    const bool withNormals =
        (i_source.GetAvailableVertexData() & vek::Flags<vek::VertexAttribute>(vek::VertexAttribute::Normal))
            .GetBits() != 0;

    // The source makes its own resume point on the first call.
    std::unique_ptr<vek::IInternalGeometryLoadingProgress> position;
    std::size_t primitivesDone = 0;
    std::size_t verticesDone = 0;
    while (primitivesDone < i_primitives && verticesDone <= i_vertices) {
        using vek::renderdata::OutputIterator;
        using vek::renderdata::OutputRange;
        // Each pass offers only the unfilled tail of the buffers, so a source that writes from the
        // front of its sink continues where the last call stopped.
        char* indexBase = reinterpret_cast<char*>(o_indices.data() + 3 * primitivesDone);
        char* positionBase = reinterpret_cast<char*>(o_positions.data() + verticesDone);
        char* normalBase = reinterpret_cast<char*>(normals.data() + verticesDone);
        const std::size_t vertexRoom = i_vertices - verticesDone;
        const std::size_t primitiveRoom = i_primitives - primitivesDone;
        OutputRange<unsigned int> indexRange;
        // Strides are in bytes: 4 per index, hence 12 per triangle, and 12 per position of three
        // floats. An unshared source gets an empty index range, and its indices are made up after
        // the loop.
        if (shared) {
            indexRange = OutputRange<unsigned int>(OutputIterator<unsigned int>(indexBase, 4),
                                                   OutputIterator<unsigned int>(indexBase + 12 * primitiveRoom, 4));
        }
        OutputRange<RawVec3> positionRange(OutputIterator<RawVec3>(positionBase, 12),
                                           OutputIterator<RawVec3>(positionBase + 12 * vertexRoom, 12));
        OutputRange<RawVec3> normalRange;
        if (withNormals) {
            normalRange = OutputRange<RawVec3>(OutputIterator<RawVec3>(normalBase, 12),
                                               OutputIterator<RawVec3>(normalBase + 12 * vertexRoom, 12));
        }
        const vek::GeometrySink sink(primitiveRoom, indexRange, vertexRoom, positionRange, normalRange,
                                     OutputRange<vek::renderdata::Vec2<float>>(),
                                     OutputRange<vek::renderdata::Vec4<unsigned char>>());
        const vek::GeometryLoadingProgress written = i_source.GetGeometry(position, sink);
        // A source that delivers nothing ends the loop instead of spinning forever; the caller
        // then sees a smaller count.
        if (written.GetPrimitivesLoaded() == 0) {
            break;
        }
        // If the first call delivered 100 vertices, index 5 of the second call becomes 105.
        if (shared && verticesDone > 0) {
            // A later part numbers its vertices from its own start.
            for (std::size_t index = 3 * primitivesDone; index < 3 * (primitivesDone + written.GetPrimitivesLoaded());
                 ++index) {
                o_indices[index] += static_cast<std::uint32_t>(verticesDone);
            }
        }
        // Capped at the room offered, so the unsigned subtractions of the next pass cannot wrap
        // around.
        primitivesDone += std::min(written.GetPrimitivesLoaded(), primitiveRoom);
        verticesDone += std::min(written.GetVerticesLoaded(), vertexRoom);
    }
    if (!shared) {
        for (std::size_t index = 0; index < o_indices.size(); ++index) {
            o_indices[index] = static_cast<std::uint32_t>(index);
        }
    }
    return primitivesDone;
}

vek::Point<float, 3> ToPoint(const RawVec3& i_value)
{
    return vek::Point<float, 3>(i_value.x, i_value.y, i_value.z);
}

} // namespace

// Returns data with an octree in every case: a node without usable triangles, or with a bad index,
// gets an empty root, so callers need no null check. The transforms are read now, and later
// changes to the node do not reach the result.
std::shared_ptr<GeometrySlicer::GeometryMetaData>
GeometrySlicer::GeometryMetaData::Create(const vek::scenegraph::Geometry& i_geometry,
                                         const vek::TransformStack<float>& i_transforms)
{
    using internal::Edge;
    using internal::OctreeNode;
    using internal::Triangle;
    using Point3 = vek::Point<float, 3>;
    auto data = std::make_shared<GeometryMetaData>();
    const std::shared_ptr<vek::IGeometrySource> source = i_geometry.GetGeometrySource();
    const std::size_t primitiveCount = source ? source->GetPrimitiveCount() : 0;
    if (primitiveCount == 0 || source->GetGeometryType() != vek::GeometryType::Triangles) {
        data->octree = OctreeNode::CreateRoot(Point3(), Point3(), nullptr, 0);
        return data;
    }
    const std::size_t vertexCount = source->GetUniqueVertexCount();
    std::vector<std::uint32_t> indices;
    std::vector<RawVec3> positions;
    const std::size_t primitives = ReadGeometry(*source, primitiveCount, vertexCount, indices, positions);
    // Drops the zero-filled indices of triangles the source announced but did not deliver.
    indices.resize(3 * primitives);

    if (!source->HasSharedVertices()) {
        // Per-corner sources repeat their points; welding them joins the triangles into one surface.
        std::unordered_map<Point3, std::uint32_t> welded;
        std::vector<RawVec3> unique;
        for (std::uint32_t& index : indices) {
            // Welding never makes the position list longer, so an index out of range now is still
            // out of range after the swap.
            if (index >= positions.size()) {
                continue; // caught below
            }
            // Each new point gets the next free number, and a repeated one gets the number of its
            // first occurrence. Triangles A B C and A C D arrive as corners 0 to 5 and become 0,
            // 1, 2, 0, 2, 3 with four points left. Without this, no two triangles would have an
            // edge key in common.
            const auto inserted = welded.emplace(ToPoint(positions[index]), static_cast<std::uint32_t>(unique.size()));
            if (inserted.second) {
                unique.push_back(positions[index]);
            }
            index = inserted.first->second;
        }
        positions.swap(unique);
    }
    // One bad index rejects the whole mesh, since the code below takes vertex addresses without
    // checking.
    for (std::uint32_t index : indices) {
        if (index >= positions.size()) {
            vek::DefaultLog::Start(vek::Log::Error)
                << "GeometrySlicer: vertex index " << index << " out of range of " << positions.size()
                << " vertices; the geometry is not sliced" << std::endl;
            data->octree = OctreeNode::CreateRoot(Point3(), Point3(), nullptr, 0);
            return data;
        }
    }

    // The node's own transform applies first, then the one accumulated from its parents.
    const vek::Matrix<float> world = i_transforms.GetCurrentTransform() * i_geometry.GetTransform();
    data->vertices.resize(positions.size());
    Point3 lower;
    Point3 upper;
    for (std::size_t index = 0; index < positions.size(); ++index) {
        const Point3 point = world * ToPoint(positions[index]);
        data->vertices[index] = point;
        for (int axis = 0; axis < 3; ++axis) {
            // The first vertex sets both corners; starting from the default points could stretch
            // the box to a place outside the mesh.
            if (index == 0 || point[axis] < lower[axis]) {
                lower[axis] = point[axis];
            }
            if (index == 0 || point[axis] > upper[axis]) {
                upper[axis] = point[axis];
            }
        }
    }

    // Three edges per triangle is the upper limit, reached when none is shared. A closed cube of
    // 12 triangles uses 18 of its 36 entries, and the rest stay untouched behind usedEdges.
    data->edges.resize(3 * primitives);
    data->triangles.resize(primitives);
    std::unordered_map<std::uint64_t, Edge*> edgeMap;
    // In a closed mesh each edge serves two triangles, so about half the upper limit is expected;
    // the map still grows for open meshes.
    edgeMap.reserve(3 * primitives / 2 + 16);
    std::size_t usedEdges = 0;
    for (std::size_t t = 0; t < primitives; ++t) {
        Triangle& triangle = data->triangles[t];
        triangle.index = static_cast<std::uint32_t>(t);
        const std::uint32_t corners[3] = {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]};
        triangle.CalculateNormal(data->vertices[corners[0]], data->vertices[corners[1]], data->vertices[corners[2]]);
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = corners[k];
            const std::uint32_t b = corners[(k + 1) % 3];
            // The first triangle to name an edge creates it, running from a to b in that
            // triangle's order. The next one finds it under the same key and links itself as the
            // second, which is what lets a contour walk cross over. An edge on the mesh's border
            // never gets that second link.
            const auto found = edgeMap.find(EdgeKey(a, b));
            if (found != edgeMap.end()) {
                found->second->secondTriangle = &triangle;
                triangle.edges[k] = found->second;
            } else {
                Edge& edge = data->edges[usedEdges++];
                edge.first = &data->vertices[a];
                edge.second = &data->vertices[b];
                edge.CalculateDirectionAndLength();
                edge.firstTriangle = &triangle;
                edgeMap.emplace(EdgeKey(a, b), &edge);
                triangle.edges[k] = &edge;
            }
        }
        // Comes after the edge loop because it is passed no vertices and has to work from what the
        // triangle already holds.
        triangle.CalculateBoundingSphere();
    }
    // The bounds come from the same world-space vertices as the triangles, so the root box
    // encloses the whole mesh before Build divides it.
    data->octree = OctreeNode::CreateRoot(lower, upper, data->triangles.data(), data->triangles.size());
    data->octree->Build();
    return data;
}

} // namespace slice
