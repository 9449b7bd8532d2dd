#pragma once

#include "VekComponentsExport.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/math3d/Lazy.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/PolylineCurveLength.h"

#include <memory>

namespace vek {
class FaceVertexMesh;
}

namespace VekComponents {

// A mesh straightened along the panoramic curve, for the engine: the straightened mesh with corner normals that
// keep edges sharper than 30 degrees is built once, at the first query other than the geometry type, and kept;
// a new curve or transform needs a new source. Errors of the straightening (a degenerate curve) reach the caller
// of that first query, and the next query tries again.
// Threads: any thread; the first build runs once even when several threads ask at the same time.
class VEKCOMPONENTS_EXPORT PanoramicMeshGeometrySource : public vek::IGeometrySource
{
public:
    // transform maps the mesh into the curve's coordinates. Throws std::invalid_argument for a null mesh.
    PanoramicMeshGeometrySource(std::shared_ptr<vek::FaceVertexMesh> mesh, const vek::Matrix<double>& transform,
                                const vek::PolylineCurveLength<double>& curve);
    ~PanoramicMeshGeometrySource() override;
    PanoramicMeshGeometrySource(const PanoramicMeshGeometrySource&) = delete;
    PanoramicMeshGeometrySource& operator=(const PanoramicMeshGeometrySource&) = delete;

    vek::GeometryType GetGeometryType() const override;
    bool HasSharedVertices() const override;
    std::size_t GetUniqueVertexCount() const override;
    std::size_t GetPrimitiveCount() const override;
    vek::GeometryLoadingProgress GetGeometry(std::unique_ptr<vek::IInternalGeometryLoadingProgress>& io_progress,
                                             vek::GeometrySink const& i_sink) const override;
    vek::Flags<vek::VertexAttribute> GetAvailableVertexData() const override;
    vek::Rect<float, 3> GetBounds() const override;

protected:
    // The implementation's own estimate, so that it prepares the pass it then writes.
    vek::GeometryLoadingProgress
    GetEstimatedProgress_(std::unique_ptr<vek::IInternalGeometryLoadingProgress>& io_progress, bool i_sharedVertices,
                          std::size_t i_maxVertices, std::size_t i_maxPrimitives) const override;

private:
    const vek::IGeometrySource& implementation() const;

    std::shared_ptr<vek::FaceVertexMesh> m_mesh;
    vek::Matrix<double> m_transform;
    vek::PolylineCurveLength<double> m_curve;
    vek::Lazy<std::shared_ptr<vek::IGeometrySource>> m_implementation;
};

} // namespace VekComponents
