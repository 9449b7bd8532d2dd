#pragma once

#include "VekIsosurfacingExport.h"
#include "vek/math3d/CubeElementIds.h"

#include <array>
#include <cstddef>
#include <vector>

namespace vek {

// For each of the 256 corner configurations of a cell (bit i set when the sample at corner i is >= 0), the
// closed polygons the zero level set cuts through the cell, named by the edges their vertices lie on and already
// split into triangles. Ambiguous faces always cut off their positive corners, so neighbouring cells agree; each
// polygon runs counter-clockwise seen from the positive side.
class VEKISOSURFACING_EXPORT MarchingCubesTable
{
public:
    class SurfaceFragment
    {
    public:
        template <typename TVertexIt, typename TTriangleIt>
        SurfaceFragment(const TVertexIt& i_vertices_begin, const TVertexIt& i_vertices_end,
                        const TTriangleIt& i_triangles_begin, const TTriangleIt& i_triangles_end)
            : m_vertices(i_vertices_begin, i_vertices_end), m_triangles(i_triangles_begin, i_triangles_end)
        {
        }

        const std::vector<CubeElementIds::Edge>& GetVertices() const { return m_vertices; }
        // Index triples into the vertices, each rotated-increasing, covering the polygon once.
        const std::vector<std::array<std::size_t, 3>>& GetTriangles() const { return m_triangles; }

    private:
        std::vector<CubeElementIds::Edge> m_vertices;
        std::vector<std::array<std::size_t, 3>> m_triangles;
    };

    MarchingCubesTable();

    const std::vector<SurfaceFragment>& GetSurfaceFragments(unsigned char i_configuration) const
    {
        return m_fragments[i_configuration];
    }

    // Bit i is set exactly when sample i is >= 0.0: -0.0 sets it, NaN leaves it clear.
    static unsigned char CalculateConfiguration(const std::array<double, 8>& i_samples)
    {
        unsigned configuration = 0;
        for (unsigned corner = 0; corner < 8; ++corner) {
            if (i_samples[corner] >= 0.0) {
                configuration |= 1u << corner;
            }
        }
        return static_cast<unsigned char>(configuration);
    }

private:
    std::array<std::vector<SurfaceFragment>, 256> m_fragments;
};

} // namespace vek
