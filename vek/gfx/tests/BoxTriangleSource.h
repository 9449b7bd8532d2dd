/*
 * Generates the triangles of a box on demand for tests that need a small closed mesh. A caller can
 * fetch them in portions: the progress object it passes back in counts the triangles already
 * written, and the next call goes on from there. Triangle numbers map to a face and one of its
 * halves, and corner numbers map to coordinates by their bits, so no vertex list is stored.
 */
#pragma once

#include "vek/gfx/GeometrySource.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

namespace VekGfxTests {

// The closed surface of an axis-aligned box as 12 triangles, counter-clockwise seen from outside, with
// positions and flat normals.
class BoxTriangleSource : public vek::IGeometrySource
{
public:
    BoxTriangleSource(vek::Point<float, 3> const& i_min, vek::Point<float, 3> const& i_max) : m_min(i_min), m_max(i_max)
    {
    }

    vek::GeometryType GetGeometryType() const override { return vek::GeometryType::Triangles; }
    bool HasSharedVertices() const override { return false; }
    // 12 triangles of 3 vertices each. None are shared, because a corner needs a different flat
    // normal on each of its three faces.
    std::size_t GetUniqueVertexCount() const override { return 36; }
    std::size_t GetPrimitiveCount() const override { return 12; }
    vek::Flags<vek::VertexAttribute> GetAvailableVertexData() const override
    {
        return vek::VertexAttribute::Position3D | vek::VertexAttribute::Normal;
    }
    // The box is built from its origin and size, hence the difference.
    vek::Rect<float, 3> GetBounds() const override { return vek::Rect<float, 3>(m_min, m_max - m_min); }

    vek::GeometryLoadingProgress GetGeometry(std::unique_ptr<vek::IInternalGeometryLoadingProgress>& io_progress,
                                             vek::GeometrySink const& i_sink) const override
    {
        Written& written = Get(io_progress);
        // With room for 5 triangles per call the counts are 5, 5, 2 and then 0. The cap on the
        // remainder keeps the subtraction from wrapping below zero.
        std::size_t const count = std::min<std::size_t>(i_sink.GetMaxPrimitives(), 12 - written.triangles);
        auto positions = i_sink.GetPosition3D().begin();
        auto normals = i_sink.GetNormal().begin();
        for (std::size_t t = written.triangles; t < written.triangles + count; ++t) {
            // Two consecutive triangles share a face: t = 7 is the second half of face 3, with
            // corners 0, 2 and 3 of {1, 3, 7, 5}, that is 1, 7 and 5.
            Face const& face = c_faces[t / 2];
            static constexpr int c_corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (int const corner : c_corners[t % 2]) {
                // An empty array means that the sink has no room for this attribute, so it is
                // skipped; the other one is still written.
                if (!i_sink.GetPosition3D().IsEmpty())
                    positions.Write(Corner(face.corners[corner]));
                if (!i_sink.GetNormal().IsEmpty())
                    normals.Write({face.normal[0], face.normal[1], face.normal[2]});
            }
        }
        written.triangles += count;
        return vek::GeometryLoadingProgress(3 * count, count);
    }

protected:
    vek::GeometryLoadingProgress
    GetEstimatedProgress_(std::unique_ptr<vek::IInternalGeometryLoadingProgress>& io_progress, bool,
                          std::size_t i_maxVertices, std::size_t i_maxPrimitives) const override
    {
        // Whole triangles only: room for 10 vertices and 5 primitives gives min(3, 5, rest), so at
        // most 9 vertices. The count of written triangles is read but not advanced.
        std::size_t const count = std::min({i_maxVertices / 3, i_maxPrimitives, 12 - Get(io_progress).triangles});
        return vek::GeometryLoadingProgress(3 * count, count);
    }

private:
    struct Written : vek::IInternalGeometryLoadingProgress
    {
        std::size_t triangles = 0;
    };
    // Corners as bits: 1 takes the maximum x, 2 the maximum y, 4 the maximum z.
    struct Face
    {
        std::array<int, 4> corners;
        std::array<float, 3> normal;
    };
    // The corners run counter-clockwise seen from outside, so a changed order would turn the face
    // inwards against its normal.
    static constexpr Face c_faces[6] = {
        {{0, 2, 3, 1}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}},  {{0, 4, 6, 2}, {-1, 0, 0}},
        {{1, 3, 7, 5}, {1, 0, 0}},  {{0, 1, 5, 4}, {0, -1, 0}}, {{2, 6, 7, 3}, {0, 1, 0}},
    };

    static Written& Get(std::unique_ptr<vek::IInternalGeometryLoadingProgress>& io_progress)
    {
        // A null progress means a fresh start at triangle 0. Otherwise the object must come from
        // this class, as the cast below does not check its type.
        if (!io_progress)
            io_progress = std::make_unique<Written>();
        return static_cast<Written&>(*io_progress);
    }

    vek::renderdata::Vec3<float> Corner(int i_bits) const
    {
        // For example 5 = 1 + 4 takes the maximum x, the minimum y and the maximum z.
        return {(i_bits & 1) ? m_max[0] : m_min[0], (i_bits & 2) ? m_max[1] : m_min[1],
                (i_bits & 4) ? m_max[2] : m_min[2]};
    }

    vek::Point<float, 3> m_min;
    vek::Point<float, 3> m_max;
};

} // namespace VekGfxTests
