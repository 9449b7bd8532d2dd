#pragma once

#include "VekIsosurfacingExport.h"
#include "vek/math3d/CubeElementIds.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"
#include "vek/octree/IndexStack.h"

#include <array>
#include <cstdint>
#include <limits>

namespace vek {

class ImplicitSurface;

namespace Isosurfacing {

// What happens to a converged face or cube vertex outside its element.
enum QEFClampBehavior : std::uint32_t
{
    // It stays only inside the element (bounds included); otherwise the marching-cubes fallback picks a point.
    ClampToElement = 0,
    DoNotClamp = 1
};

// The records of one octree cell of the unit cube from which sharp-feature dual contouring takes its vertices,
// each computed by its constructor from the surface, the cell address and the records of the same cell it needs.
// The tolerance bounds |f| for every root and Newton search and must be above 0: the first edge computed throws
// std::invalid_argument otherwise (NaN included).

// The function value at a corner.
struct VEKISOSURFACING_EXPORT QEFVertexData
{
    QEFVertexData() = default;
    QEFVertexData(const ImplicitSurface& i_surface, const octree::IndexStack& i_cell, CubeElementIds::Vertex i_vertex);

    double value = 0.0;
};

// Where the surface crosses an edge and the unit normal there. An edge counts as crossed only when no normal
// component is NaN; an uncrossed edge keeps the point (0, 0, 0).
struct VEKISOSURFACING_EXPORT QEFEdgeData
{
    QEFEdgeData() = default;
    QEFEdgeData(const ImplicitSurface& i_surface, const octree::IndexStack& i_cell, CubeElementIds::Edge i_edge,
                const std::array<QEFVertexData, 8>& i_vertices, double i_tolerance);

    bool IsCrossed() const;

    Point<double, 3> point{0.0, 0.0, 0.0};
    Vector<double, 3> normal{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::quiet_NaN()};
};

// The vertex of a face: the minimiser of its edge crossings' error within the face plane, moved onto the surface,
// or a marching-cubes point of the face when that fails, or its corner of least |f| without any crossing.
struct VEKISOSURFACING_EXPORT QEFFaceData
{
    QEFFaceData() = default;
    QEFFaceData(const ImplicitSurface& i_surface, const octree::IndexStack& i_cell, CubeElementIds::Face i_face,
                const std::array<QEFEdgeData, 12>& i_edges, const std::array<QEFVertexData, 8>& i_vertices,
                QEFClampBehavior i_clamp, double i_tolerance);

    Point<double, 3> point{0.0, 0.0, 0.0};
};

// The vertex of the cell and how it was found: the rank of the error's solution when it comes from there, 1 after
// the marching-cubes fallback, 0 after the corner fallback.
struct VEKISOSURFACING_EXPORT QEFCubeData
{
    QEFCubeData() = default;
    QEFCubeData(const ImplicitSurface& i_surface, const octree::IndexStack& i_cell,
                const std::array<QEFEdgeData, 12>& i_edges, const std::array<QEFVertexData, 8>& i_vertices,
                QEFClampBehavior i_clamp, double i_tolerance);

    Point<double, 3> point{0.0, 0.0, 0.0};
    std::uint32_t rank = 0;
};

// All records of one cell: vertices by code, edges and faces in the cube iterables' orders.
struct VEKISOSURFACING_EXPORT QEFData
{
    QEFData() = default;
    QEFData(const ImplicitSurface& i_surface, const octree::IndexStack& i_cell, double i_tolerance,
            QEFClampBehavior i_clamp);

    std::array<QEFVertexData, 8> vertices;
    std::array<QEFEdgeData, 12> edges;
    std::array<QEFFaceData, 6> faces;
    QEFCubeData cube;
};

} // namespace Isosurfacing
} // namespace vek
