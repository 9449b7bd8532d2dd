#pragma once

#include "VekGfxExport.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"
#include "vek/math3d/Rect.h"

#include <array>

namespace vek {

// The six planes of a clip-space cube taken back through a matrix (a projection, or projection x view), their
// normals pointing inwards: near, far, left, right, bottom, top.
template <typename T> class Frustum;

template <> class VEKGFX_EXPORT Frustum<float>
{
public:
    enum PlaneIndex
    {
        Near,
        Far,
        Left,
        Right,
        Bottom,
        Top
    };

    // Throws std::invalid_argument "i_a, i_b, i_c cannot be all zeroes" for a degenerate plane.
    explicit Frustum(Matrix<float> const& i_matrix);

    Matrix<float> const& GetMatrix() const { return m_matrix; }
    Plane<float> const& GetPlane(PlaneIndex i_plane) const { return m_planes[i_plane]; }
    std::array<Plane<float>, 6> const& GetPlanes() const { return m_planes; }

    // True when the box is empty or lies wholly on the outer side of one plane.
    bool Cull(Rect<float, 3> const& i_box) const;

private:
    Matrix<float> m_matrix;
    std::array<Plane<float>, 6> m_planes;
};

} // namespace vek
