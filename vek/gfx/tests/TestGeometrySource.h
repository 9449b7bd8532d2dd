/*
 * Generates predictable geometry in passes, so that tests can steer how loading code is fed
 * through public fields. How far a load has come is kept in a progress object owned by the caller
 * and created on first use, which lets the source stay const. Estimating and writing compute the
 * size of a pass by the same rule, but only writing advances the progress.
 */
#pragma once

#include "vek/gfx/GeometrySource.h"
#include "vek/gfx/Internal/GeometryTypeFunctions.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace VekGfxTests {

// A configurable source: triangles (or lines) whose vertex k has position (k, 2k, 3k), normal (0, 0, 1),
// texture coordinates (k, 0), colour (k, 1, 2, 255) and scalar k. Each pass writes at most
// primitivesPerPass primitives; a shared source writes indices 0, 1, 2, ... over its own vertices. It records
// the limits of every estimate it is asked for; with estimateNothing it answers (0, 0).
class TestGeometrySource : public vek::IGeometrySource
{
public:
    vek::GeometryType type = vek::GeometryType::Triangles;
    bool shared = false;
    // The fields are not kept consistent with each other. Two triangles have the six vertices
    // given below; a test that changes one value has to adapt the other.
    std::size_t primitives = 2;
    std::size_t uniqueVertices = 6;
    // The largest size_t, which means no limit per pass.
    std::size_t primitivesPerPass = static_cast<std::size_t>(-1);
    bool estimateNothing = false;
    vek::Flags<vek::VertexAttribute> available = vek::Flags<vek::VertexAttribute>(31u);
    // Only reported, never computed from the positions written.
    vek::Rect<float, 3> bounds;
    // Holds pairs of vertex and primitive limits in the order of the calls; mutable because the
    // estimate is a const method.
    mutable std::vector<std::pair<std::size_t, std::size_t>> estimates;

    vek::GeometryType GetGeometryType() const override { return type; }
    bool HasSharedVertices() const override { return shared; }
    std::size_t GetUniqueVertexCount() const override { return uniqueVertices; }
    std::size_t GetPrimitiveCount() const override { return primitives; }
    vek::Flags<vek::VertexAttribute> GetAvailableVertexData() const override { return available; }
    vek::Rect<float, 3> GetBounds() const override { return bounds; }

    // Writes one pass and returns the counts of that pass alone, not the total. With 5 primitives
    // and 2 per pass, successive calls give 2, 2, 1 and then 0, if the sink has room.
    vek::GeometryLoadingProgress GetGeometry(std::unique_ptr<vek::IInternalGeometryLoadingProgress>& io_progress,
                                             vek::GeometrySink const& i_sink) const override
    {
        Written& written = Get(io_progress);
        std::size_t const count =
            std::min({i_sink.GetMaxPrimitives(), primitives - written.primitives, primitivesPerPass});
        auto const vertices = static_cast<std::size_t>(vek::GeometryTypeVertexCount(type, count));
        auto indices = i_sink.GetPrimitiveVertices().begin();
        auto positions = i_sink.GetPosition3D().begin();
        auto normals = i_sink.GetNormal().begin();
        auto texCoords = i_sink.GetTexCoords2D().begin();
        auto colors = i_sink.GetColor().begin();
        auto scalars = i_sink.GetScalar().begin();
        // k starts at 0 in every pass, so each pass repeats the same vertex values and its indices
        // refer to its own vertices.
        for (std::size_t k = 0; k < vertices; ++k) {
            auto const f = static_cast<float>(k);
            // An empty destination means that the sink does not take this data, so nothing may be
            // written through its iterator. The same holds for each attribute below.
            if (!i_sink.GetPrimitiveVertices().IsEmpty())
                indices.Write(static_cast<unsigned int>(k));
            if (!i_sink.GetPosition3D().IsEmpty())
                positions.Write({f, 2 * f, 3 * f});
            if (!i_sink.GetNormal().IsEmpty())
                normals.Write({0, 0, 1});
            if (!i_sink.GetTexCoords2D().IsEmpty())
                texCoords.Write({f, 0});
            // The red value wraps at 256, so vertex 256 has 0 again.
            if (!i_sink.GetColor().IsEmpty())
                colors.Write({static_cast<unsigned char>(k), 1, 2, 255});
            if (!i_sink.GetScalar().IsEmpty())
                scalars.Write(f);
        }
        written.primitives += count;
        return vek::GeometryLoadingProgress(vertices, count);
    }

protected:
    vek::GeometryLoadingProgress
    GetEstimatedProgress_(std::unique_ptr<vek::IInternalGeometryLoadingProgress>& io_progress, bool,
                          std::size_t i_maxVertices, std::size_t i_maxPrimitives) const override
    {
        // Recorded before the early return, so the limits are kept even when nothing is estimated.
        estimates.emplace_back(i_maxVertices, i_maxPrimitives);
        if (estimateNothing)
            return vek::GeometryLoadingProgress();
        // The vertex limit is recorded but does not reduce the count. With 5 triangles, 2 of them
        // written, and a limit of 10, the estimate is 3 primitives and 9 vertices.
        std::size_t const count =
            std::min({i_maxPrimitives, primitives - Get(io_progress).primitives, primitivesPerPass});
        return vek::GeometryLoadingProgress(static_cast<std::size_t>(vek::GeometryTypeVertexCount(type, count)), count);
    }

private:
    struct Written : vek::IInternalGeometryLoadingProgress
    {
        std::size_t primitives = 0;
    };

    // The cast is unchecked: the pointer must be null or hold progress that this class created.
    // The reference is valid as long as the caller keeps that object.
    static Written& Get(std::unique_ptr<vek::IInternalGeometryLoadingProgress>& io_progress)
    {
        if (!io_progress)
            io_progress = std::make_unique<Written>();
        return static_cast<Written&>(*io_progress);
    }
};

} // namespace VekGfxTests
