/*
 * Declares a geometry source whose four corners and bounds are fixed at construction. The methods
 * that load geometry are const and keep their position in the caller's progress object, so
 * separate loads of one quad do not disturb each other. Corners must go around the quad in order,
 * since the two triangles share the first and the third.
 */
#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/math3d/Point.h"

#include <VekUtility/SizePixels.h>

#include <array>
#include <memory>

namespace vek {

// One quad as two triangles (corners 1, 2, 3 and 1, 3, 4), with positions, normals and texture coordinates.
class VEKGFX_EXPORT QuadTriangleSource : public IGeometrySource
{
public:
    struct CornerPoint
    {
        CornerPoint(Point<float, 3> const& i_position, float i_u, float i_v) : position(i_position), u(i_u), v(i_v) {}

        Point<float, 3> position;
        float u;
        float v;
    };

    static std::shared_ptr<QuadTriangleSource> Create(CornerPoint const& i_corner1, CornerPoint const& i_corner2,
                                                      CornerPoint const& i_corner3, CornerPoint const& i_corner4);
    // Covers clip space; texture coordinates reach working size / allocation size.
    static std::shared_ptr<QuadTriangleSource> CreateFullscreen(SizePixels i_workingSize, SizePixels i_allocationSize);

    GeometryType GetGeometryType() const override { return GeometryType::Triangles; }
    bool HasSharedVertices() const override { return false; }
    // Two triangles of three vertices each; the two corners on the diagonal are counted twice
    // because nothing is shared.
    std::size_t GetUniqueVertexCount() const override { return 6; }
    std::size_t GetPrimitiveCount() const override { return 2; }
    GeometryLoadingProgress GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                        GeometrySink const& i_sink) const override;
    Flags<VertexAttribute> GetAvailableVertexData() const override;
    Rect<float, 3> GetBounds() const override { return m_bounds; }

protected:
    GeometryLoadingProgress GetEstimatedProgress_(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                                  bool i_sharedVertices, std::size_t i_maxVertices,
                                                  std::size_t i_maxPrimitives) const override;

private:
    // Private, so that objects come only from the factories, as shared pointers.
    QuadTriangleSource(std::array<CornerPoint, 4> const& i_corners);

    std::array<CornerPoint, 4> m_corners;
    // Computed once in the constructor, from all four positions.
    Rect<float, 3> m_bounds;
};

} // namespace vek
