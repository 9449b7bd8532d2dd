#pragma once

#include "VekIsosurfacingExport.h"
#include "vek/isosurfacing/ITriangleContainer.h"
#include "vek/math3d/Matrix.h"

#include <memory>

namespace vek {

// Maps every point by a matrix (affine, no projective division) and forwards to another container through its
// public operations, so the target's checks run again.
class VEKISOSURFACING_EXPORT TriangleContainerTransform : public ITriangleContainer
{
public:
    // Throws std::invalid_argument "ip_container cannot be null" for an empty target.
    TriangleContainerTransform(Matrix<double> i_transform, std::shared_ptr<ITriangleContainer> ip_container);

    std::vector<Point<double, 3>> Transform_(const std::vector<Point<double, 3>>& i_points) const;

protected:
    void AddTriangle_(const std::array<Point<double, 3>, 3>& i_corners) override;
    void AddTriangles_(const std::vector<Point<double, 3>>& i_points,
                       const std::vector<std::array<std::size_t, 3>>& i_triangles) override;
    void AddTriangleFan_(const std::vector<Point<double, 3>>& i_points, TriangleFanStatus i_status) override;
    void AddTriangleStrip_(const std::vector<Point<double, 3>>& i_points) override;

private:
    std::shared_ptr<ITriangleContainer> mp_target;
    Matrix<double> m_transform;
};

} // namespace vek
