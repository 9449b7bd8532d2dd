#pragma once

#include "VekGfxGeometrySourcesExport.h"
#include "VekMesh3D/TIndexedLayer.h"
#include "vek/gfx/GeometrySource.h"

#include <cstdint>
#include <deque>

namespace vek {

// Where a load of a triangle source stands: which triangles segment writes have taken, how many triangles
// are written, and the seeds (with the limits they were chosen for) that the last estimate prepared.
// Threads: one load, one thread at a time.
class VEKGFXGEOMETRYSOURCES_EXPORT TriangleRegionGrowProgress : public IInternalGeometryLoadingProgress
{
public:
    explicit TriangleRegionGrowProgress(std::uint64_t i_triangleCount) : m_processed(i_triangleCount) {}

    // Set while a triangle is queued or once a segment wrote it.
    TIndexedLayer<bool>& GetProcessedFlags() { return m_processed; }
    TIndexedLayer<bool> const& GetProcessedFlags() const { return m_processed; }

    std::uint64_t GetWrittenCount() const { return m_written; }
    void SetWrittenCount(std::uint64_t i_written) { m_written = i_written; }

    std::deque<std::uint64_t>& GetPreparedBatch() { return m_batch; }
    void SetPreparedCounts(std::uint64_t i_vertices, std::uint64_t i_primitives)
    {
        m_preparedVertices = i_vertices;
        m_preparedPrimitives = i_primitives;
    }
    bool HasPreparedBatchForConstraints(std::uint64_t i_maxVertices, std::uint64_t i_maxPrimitives) const
    {
        return m_preparedVertices == i_maxVertices && m_preparedPrimitives == i_maxPrimitives;
    }
    // Empties the batch, releasing its storage, and forgets its limits.
    void ClearPreparedBatch()
    {
        std::deque<std::uint64_t>().swap(m_batch);
        m_preparedVertices = 0;
        m_preparedPrimitives = 0;
    }

private:
    TIndexedLayer<bool> m_processed;
    std::uint64_t m_written = 0;
    std::deque<std::uint64_t> m_batch;
    std::uint64_t m_preparedVertices = 0;
    std::uint64_t m_preparedPrimitives = 0;
};

// A count of triangles written.
class TrianglesWrittenProgress : public IInternalGeometryLoadingProgress
{
public:
    std::uint64_t GetWrittenCount() const { return m_written; }
    void SetWrittenCount(std::uint64_t i_written) { m_written = i_written; }

private:
    std::uint64_t m_written = 0;
};

} // namespace vek
