#pragma once

#include "MeshCuttingExport.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/math3d/Matrix.h"

#include <array>
#include <vector>

namespace slice {
namespace internal {

// A filled cap: triangles in the cutting plane's 2D coordinates, mapped to world coordinates only when the
// engine loads them, three vertices of their own per triangle, all with the plane's normal.
// Threads: immutable; loads may run on any thread.
class MESHCUTTING_EXPORT Poly2TriGeometrySource : public vek::IGeometrySource
{
public:
    // Corners x0, y0, x1, y1, x2, y2, counter-clockwise seen from the plane normal's side.
    using PlaneTriangle = std::array<double, 6>;

    Poly2TriGeometrySource(std::vector<PlaneTriangle> i_triangles, const vek::Matrix<float>& i_inversePlaneTransform);
    ~Poly2TriGeometrySource() override;

    vek::GeometryType GetGeometryType() const override;
    bool HasSharedVertices() const override { return false; }
    std::size_t GetUniqueVertexCount() const override { return 3 * m_triangles.size(); }
    std::size_t GetPrimitiveCount() const override { return m_triangles.size(); }
    // Everything in one call; the loading position is not used.
    vek::GeometryLoadingProgress GetGeometry(std::unique_ptr<vek::IInternalGeometryLoadingProgress>& io_progress,
                                             const vek::GeometrySink& i_sink) const override;
    vek::Flags<vek::VertexAttribute> GetAvailableVertexData() const override;
    // The empty box.
    vek::Rect<float, 3> GetBounds() const override;

    const std::vector<PlaneTriangle>& GetPlaneTriangles() const { return m_triangles; }

private:
    std::vector<PlaneTriangle> m_triangles;
    vek::Matrix<float> m_inversePlaneTransform;
};

} // namespace internal
} // namespace slice
