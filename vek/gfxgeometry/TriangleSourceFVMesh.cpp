/*
 * Feeds a triangle mesh to geometry sinks, whole or in parts, and predicts how much the next part
 * will hold. GetGeometry checks the request, then writes shared vertices with indices, continues a
 * run in mesh order, or hands an indexed sink too small for the whole mesh to GetGeometrySegment.
 * What must survive between calls sits in the caller's progress object: flags of triangles taken,
 * the written count, and the seeds left by GetEstimatedProgress_. An estimate comes before the
 * segment it prepares, and its seeds are used only if the sink's limits equal the counts it
 * returned.
 */
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"
#include "vek/gfxgeometry/IndexedGeometryWriter.h"
#include "vek/gfxgeometry/TriangleRegionGrowProgress.h"
#include "vek/gfxgeometry/TriangleWriterByIndex.h"
#include "vek/gfxgeometry/internal/LayerSizes.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace vek {

namespace {

// Hands the pointer back so that the constructor can check it inside its initialiser list, before
// any other member reads the mesh.
std::shared_ptr<FaceVertexMesh> TriangleSourceFVMeshCheckedMesh(std::shared_ptr<FaceVertexMesh> ip_mesh,
                                                                char const* ip_message)
{
    if (!ip_mesh)
        throw std::invalid_argument(ip_message);
    return ip_mesh;
}

// The first clear flag from a random start on, wrapping around; sets it and queues the triangle. False when
// every flag is set.
bool QueueUnprocessedTriangle(std::deque<std::uint64_t>& io_queue, TIndexedLayer<bool>& io_flags)
{
    std::size_t const count = io_flags.GetSize();
    // Also keeps the modulo below from dividing by zero.
    if (count == 0)
        return false;
    std::size_t const start = static_cast<std::size_t>(std::rand()) % count;
    std::vector<std::uint64_t> const& words = io_flags.GetWords();
    // Scanned a word at a time; bits past the size are never set, so they are masked off by position.
    auto const firstClearFrom = [&](std::size_t i_from, std::size_t i_end) -> std::size_t {
        std::size_t index = i_from;
        while (index < i_end) {
            // Inverting turns clear flags into ones, and the shift drops those before index. From
            // index 70 this reads word 1 without its bits 0 to 5; if bit 9 is the lowest one left,
            // the result is 64 + 9 = 73.
            std::uint64_t const clear = ~words[index / 64] & (~std::uint64_t(0) << (index % 64));
            if (clear != 0) {
                std::size_t const found = (index / 64) * 64 + static_cast<std::size_t>(__builtin_ctzll(clear));
                // Unused bits of the last word look clear too. With 70 flags, all set, the scan
                // finds bit 6 of word 1, which is position 70, and the clip to i_end turns that
                // into "none".
                return found < i_end ? found : i_end;
            }
            // Moves to the first bit of the next word, so only the first word scanned is masked by
            // a start inside it.
            index = (index / 64 + 1) * 64;
        }
        return i_end;
    };
    std::size_t found = firstClearFrom(start, count);
    if (found == count) {
        // The second scan ends at start, so here start itself means "none". This also holds for
        // start 0, where the range is empty.
        found = firstClearFrom(0, start);
        if (found == start)
            return false;
    }
    // Setting the flag at queueing time keeps a later call from picking the same triangle again.
    io_flags.SetValueAt(found, true);
    io_queue.push_back(found);
    return true;
}

} // namespace

std::shared_ptr<TriangleSourceFVMesh> TriangleSourceFVMesh::Create(std::shared_ptr<FaceVertexMesh> ip_mesh,
                                                                   VIRenderLayerContainer i_layers)
{
    // Checked before the move, so a null mesh is reported with this function's message and not the
    // constructor's.
    TriangleSourceFVMeshCheckedMesh(ip_mesh, "No mesh data passed to geometry source.");
    return std::make_shared<TriangleSourceFVMesh>(std::move(ip_mesh), std::move(i_layers), nullopt);
}

std::shared_ptr<TriangleSourceFVMesh> TriangleSourceFVMesh::Create(std::shared_ptr<FaceVertexMesh> ip_mesh,
                                                                   TIRenderLayerContainer i_layers)
{
    TriangleSourceFVMeshCheckedMesh(ip_mesh, "No meshdata passed to geometry source.");
    return std::make_shared<TriangleSourceFVMesh>(std::move(ip_mesh), nullopt, std::move(i_layers));
}

TriangleSourceFVMesh::TriangleSourceFVMesh(std::shared_ptr<FaceVertexMesh> ip_mesh,
                                           optional<VIRenderLayerContainer> i_vertexLayers,
                                           optional<TIRenderLayerContainer> i_cornerLayers)
    : mp_mesh(TriangleSourceFVMeshCheckedMesh(std::move(ip_mesh), "No mesh passed to geometry source.")),
      m_vertexLayers(std::move(i_vertexLayers)), m_cornerLayers(std::move(i_cornerLayers)),
      m_vertexTriangles([this]() -> std::function<std::shared_ptr<VertexTriangles const>()> {
          // This initialiser reads the mesh and both layer sets, so m_vertexTriangles must stay
          // declared after them in the class.
          if (!m_vertexLayers && !m_cornerLayers)
              throw std::invalid_argument("No render data passed to geometry source.");
          // The layer describes the mesh as it is now.
          auto const copy = std::make_shared<FaceVertexMesh const>(*mp_mesh);
          // The costly vertex-to-triangle layer is left until an estimate first needs it. The
          // function holds the copy and not this, so later edits through GetMesh are not meant to
          // show up in the layer; the triangles must therefore keep their indices while the source
          // is in use.
          return [copy]() { return std::shared_ptr<VertexTriangles const>(CalculateVTNLayer(*copy)); };
      }())
{
}

TriangleSourceFVMesh::~TriangleSourceFVMesh() = default;

std::size_t TriangleSourceFVMesh::GetUniqueVertexCount() const
{
    // A cube with 8 points and 12 triangles gives 8 with shared vertices, but 36 with corner
    // layers. Corner layers decide when both sets are present.
    return HasSharedVertices() ? mp_mesh->GetNumPoints() : 3 * mp_mesh->GetNumTriangles();
}

std::size_t TriangleSourceFVMesh::GetPrimitiveCount() const
{
    return mp_mesh->GetNumTriangles();
}

Flags<VertexAttribute> TriangleSourceFVMesh::GetAvailableVertexData() const
{
    // Positions come from the mesh, so they are added to what the layers report. The throw at the
    // end can be reached because the non-const layer getters let a caller empty both sets after
    // construction.
    if (m_vertexLayers)
        return m_vertexLayers->GetAvailableRenderData() | VertexAttribute::Position3D;
    if (m_cornerLayers)
        return m_cornerLayers->GetAvailableRenderData() | VertexAttribute::Position3D;
    throw std::runtime_error("No render data contained in triangle source");
}

Rect<float, 3> TriangleSourceFVMesh::GetBounds() const
{
    return mp_mesh->GetBounds();
}

TriangleRegionGrowProgress&
TriangleSourceFVMesh::GetOrCreateProgress(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress) const
{
    if (!io_progress)
        io_progress = std::make_unique<TriangleRegionGrowProgress>(GetPrimitiveCount());
    auto* const progress = dynamic_cast<TriangleRegionGrowProgress*>(io_progress.get());
    // The size test also refuses progress from a mesh with another triangle count, whose flags
    // would be indexed out of range.
    if (!progress || progress->GetProcessedFlags().GetSize() != GetPrimitiveCount())
        throw std::invalid_argument("io_progress was not made by this geometry source");
    return *progress;
}

void TriangleSourceFVMesh::CheckLayers(Flags<VertexAttribute> i_requested, bool i_cornerLayers) const
{
    // The caller must have made sure that the chosen set exists, as the optional is dereferenced
    // untested. Corner layers hold one entry per triangle, with three corner values in it; vertex
    // layers hold one per point.
    if (i_cornerLayers) {
        IndexedGeometryWriter::ValidateInputAgainstFlags(i_requested, *m_cornerLayers);
        Internal::CheckLayerSizes(i_requested, *m_cornerLayers, mp_mesh->GetNumTriangles(), "triangles");
    } else {
        IndexedGeometryWriter::ValidateInputAgainstFlags(i_requested, *m_vertexLayers);
        Internal::CheckLayerSizes(i_requested, *m_vertexLayers, mp_mesh->GetNumPoints(), "points");
    }
}

GeometryLoadingProgress
TriangleSourceFVMesh::GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                  GeometrySink const& i_sink) const
{
    Flags<VertexAttribute> const requested = i_sink.GetRequestedVertexAttributes();
    if (!IsSubset(requested, GetAvailableVertexData()))
        throw std::invalid_argument("requested vertex attributes not available from this source");
    std::size_t const primitives = GetPrimitiveCount();
    std::size_t const uniqueVertices = GetUniqueVertexCount();
    bool const indexed = !i_sink.GetPrimitiveVertices().IsEmpty();
    // Compares the sink with the whole mesh, not with what is left, so the choice does not shift
    // as a load proceeds with sinks of one size.
    bool const needsSegments = i_sink.GetMaxPrimitives() < primitives || i_sink.GetMaxVertices() < uniqueVertices;
    if (indexed && needsSegments)
        return GetGeometrySegment(io_progress, i_sink);

    auto outputs = IndexedGeometryWriter::GeometrySinkOutputIterators::FromSink(i_sink);
    if (indexed && m_vertexLayers) {
        CheckLayers(requested, false);
        std::size_t const points = mp_mesh->GetNumPoints();
        // One entry per mesh point, shared by the two calls below: the vertices have to be written
        // before the indices that refer to them.
        auto const table = std::make_shared<TIndexedLayer<unsigned long>>(points, 0ul);
        std::uint64_t counter = 0;
        IndexedGeometryWriter::WriteVertexData(requested, *mp_mesh, 0, points, *m_vertexLayers, counter, table,
                                               outputs);
        IndexedGeometryWriter::WriteTriangleIndexData(*mp_mesh, 0, primitives, table,
                                                      i_sink.GetPrimitiveVertices().begin());
        return GeometryLoadingProgress(uniqueVertices, primitives);
    }

    TriangleRegionGrowProgress& progress = GetOrCreateProgress(io_progress);
    if (!m_cornerLayers && !m_vertexLayers)
        throw std::runtime_error("Must have either vertex or triangle normals! What happened?");
    CheckLayers(requested, m_cornerLayers.has_value());
    // On this path the count is a position in mesh order: triangles below it are done. The
    // processed flags are not touched.
    std::uint64_t const written = progress.GetWrittenCount();
    // Whole triangles within both limits, so that a sink with fewer than three vertex slots per primitive is
    // never overrun.
    std::uint64_t const room = std::min<std::uint64_t>(i_sink.GetMaxPrimitives(), i_sink.GetMaxVertices() / 3);
    // With 8 triangles and a sink for 10 primitives and 20 vertices, room is min(10, 6) = 6. The
    // first call writes triangles 0 to 5, the second 6 and 7, and the third finds end equal to
    // written and returns an empty result.
    std::uint64_t const end = std::min<std::uint64_t>(written + room, primitives);
    if (end <= written)
        return GeometryLoadingProgress();
    if (m_cornerLayers)
        IndexedGeometryWriter::WriteTriangleVertexData(requested, *mp_mesh, written, end, *m_cornerLayers, outputs);
    else
        IndexedGeometryWriter::WriteTriangleVertexData(requested, *mp_mesh, written, end, *m_vertexLayers, outputs);
    // Moved on only after the write, so an exception from the writer leaves the load where it was.
    progress.SetWrittenCount(end);
    return GeometryLoadingProgress(3 * (end - written), end - written);
}

GeometryLoadingProgress
TriangleSourceFVMesh::GetGeometrySegment(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                         GeometrySink const& i_sink) const
{
    TriangleRegionGrowProgress& progress = GetOrCreateProgress(io_progress);
    Flags<VertexAttribute> const requested = i_sink.GetRequestedVertexAttributes();
    // Tested here as well because this method is public and can be called without GetGeometry's
    // own checks.
    if (!m_cornerLayers && !m_vertexLayers)
        throw std::runtime_error("Must have either vertex or triangle normals! What happened?");
    CheckLayers(requested, m_cornerLayers.has_value());
    // Every triangle is written before the limits are tested: a sink without room for one gets nothing.
    if (i_sink.GetMaxVertices() < 3 || i_sink.GetMaxPrimitives() < 1) {
        // The early return also protects the subtraction of 2 below, which would wrap around for a
        // sink with fewer than two vertices.
        progress.ClearPreparedBatch();
        return GeometryLoadingProgress();
    }
    bool const useBatch = progress.HasPreparedBatchForConstraints(i_sink.GetMaxVertices(), i_sink.GetMaxPrimitives());
    auto outputs = IndexedGeometryWriter::GeometrySinkOutputIterators::FromSink(i_sink);
    renderdata::OutputIterator<unsigned int> indices = i_sink.GetPrimitiveVertices().begin();
    // The corner-layer writer is picked once for the whole call; a null writer selects the
    // vertex-layer branch in the loop.
    TriangleWriter const writer = m_cornerLayers ? GetTriangleWriter(requested) : nullptr;

    TIndexedLayer<bool>& processed = progress.GetProcessedFlags();
    std::deque<std::uint64_t>& batch = progress.GetPreparedBatch();
    std::deque<std::uint64_t> queue;
    std::uint64_t vertices = 0;
    std::uint64_t triangles = 0;
    // The loop goes on only while three more vertices fit. With room for 10 the limit is 8: after
    // 6 vertices another triangle is written, and 9 ends the loop. With room for 8 the limit is 6,
    // so it stops at 6.
    std::uint64_t const limitVertices = i_sink.GetMaxVertices() - 2;
    std::uint64_t const limitPrimitives = i_sink.GetMaxPrimitives();
    for (;;) {
        if (queue.empty()) {
            // Seeds come before random picks because their flags are still clear in the real set:
            // a random pick made earlier could take a seed that the batch would then deliver a
            // second time.
            if (useBatch && !batch.empty()) {
                queue.push_back(batch.front());
                batch.pop_front();
                processed.SetValueAt(queue.back(), true);
            } else if (!QueueUnprocessedTriangle(queue, processed)) {
                break;
            }
        }
        std::uint64_t const triangle = queue.front();
        if (writer) {
            writer(outputs, *m_cornerLayers, mp_mesh, triangle, vertices);
        } else {
            IndexedGeometryWriter::WriteTriangleVertexData(requested, *mp_mesh, triangle, triangle + 1, *m_vertexLayers,
                                                           outputs);
            // The corner-layer writer advances the count itself, so only this branch adds the
            // three.
            vertices += 3;
        }
        // Counts back from the vertices just written: after the third triangle the count is 9 and
        // the indices are 6, 7 and 8.
        for (std::uint64_t back = 3; back > 0; --back)
            indices.Write(static_cast<unsigned int>(vertices - back));
        queue.pop_front();
        ++triangles;
        if (triangles >= limitPrimitives || vertices >= limitVertices)
            break;
    }
    for (std::uint64_t const left : queue)
        processed.SetValueAt(left, false);
    progress.SetWrittenCount(progress.GetWrittenCount() + triangles);
    // Seeds not reached are simply forgotten. Their flags were not set, so later calls can still
    // pick them.
    progress.ClearPreparedBatch();
    return GeometryLoadingProgress(vertices, triangles);
}

GeometryLoadingProgress
TriangleSourceFVMesh::GetEstimatedProgress_(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                            bool i_sharedVertices, std::size_t i_maxVertices,
                                            std::size_t i_maxPrimitives) const
{
    std::uint64_t const primitives = GetPrimitiveCount();
    std::uint64_t const uniqueVertices = GetUniqueVertexCount();
    std::uint64_t done = 0;
    if (io_progress) {
        TriangleRegionGrowProgress& progress = GetOrCreateProgress(io_progress);
        // Old seeds must go before new ones are appended, or one triangle could stand in the batch
        // twice and be written twice.
        progress.ClearPreparedBatch();
        done = progress.GetWrittenCount();
    } else if (!i_sharedVertices) {
        // Without shared vertices the first answer is plain arithmetic, so no progress object is
        // created for it.
        return GeometryLoadingProgress(std::min<std::uint64_t>(3 * primitives, i_maxVertices),
                                       std::min<std::uint64_t>(primitives, i_maxPrimitives));
    }
    // The min keeps the unsigned difference from wrapping around.
    std::uint64_t const remaining = primitives - std::min(done, primitives);
    if (!i_sharedVertices)
        return GeometryLoadingProgress(3 * remaining, remaining);

    TriangleRegionGrowProgress& progress = GetOrCreateProgress(io_progress);
    if (remaining == 0)
        return GeometryLoadingProgress();
    // Nothing is written yet and the whole mesh fits, so no seeds are prepared.
    if (done == 0 && remaining <= i_maxPrimitives && uniqueVertices <= i_maxVertices)
        return GeometryLoadingProgress(uniqueVertices, remaining);

    // Grow regions over shared vertices as a segment write would seed them, counting each vertex once.
    TIndexedLayer<bool> copied = progress.GetProcessedFlags();
    TIndexedLayer<bool> seen(mp_mesh->GetNumPoints());
    std::deque<std::uint64_t>& batch = progress.GetPreparedBatch();
    std::uint64_t const limit = std::min<std::uint64_t>(remaining, i_maxPrimitives);
    std::uint64_t vertices = 0;
    std::uint64_t triangles = 0;
    std::deque<std::uint64_t> queue;
    VertexTriangles const* vertexTriangles = nullptr;
    while (triangles < limit) {
        if (queue.empty()) {
            if (!QueueUnprocessedTriangle(queue, copied))
                break;
            // Only the start of a region is recorded, not the triangles reached from it.
            batch.push_back(queue.back());
        }
        std::uint64_t const triangle = queue.front();
        queue.pop_front();
        FaceVertexMesh::Triangle const& corners = mp_mesh->GetTriangle(triangle);
        for (std::size_t corner = 0; corner < 3; ++corner) {
            std::uint32_t const vertex = corners.GetVertexIndex(corner);
            if (seen.GetValueAt(vertex))
                continue;
            if (vertices == i_maxVertices)
                break;
            seen.SetValueAt(vertex, true);
            ++vertices;
            // Fetched at the first new vertex, so an estimate with a primitive limit of zero does
            // not build the layer.
            if (!vertexTriangles)
                vertexTriangles = m_vertexTriangles.GetValue().get();
            for (std::uint32_t const neighbour : vertexTriangles->GetValues()[vertex]) {
                // Flagging on entry to the queue lets a triangle in only once, though it is listed
                // under each of its vertices. The queue is first in, first out, so a region
                // spreads outward from its seed.
                if (!copied.GetValueAt(neighbour)) {
                    queue.push_back(neighbour);
                    copied.SetValueAt(neighbour, true);
                }
            }
        }
        ++triangles;
    }
    // A segment gives every triangle three vertices of its own: one that repeats a vertex counts fewer here,
    // and a sink sized by this answer must still hold the first triangle.
    if (triangles > 0)
        vertices = std::max<std::uint64_t>(vertices, std::min<std::uint64_t>(3, i_maxVertices));
    // Stores the answer, not the limits passed in. If a seed and an edge neighbour are counted
    // under limits of 100 vertices and 2 primitives, the answer is 4 and 2, and only a sink with
    // exactly those limits will use the batch.
    progress.SetPreparedCounts(vertices, triangles);
    return GeometryLoadingProgress(vertices, triangles);
}

} // namespace vek
