/*
 * Derives six clip planes from a matrix and tests boxes against them one at a time. The test is
 * conservative: a box outside the frustum near a corner, yet not wholly beyond a single plane, is
 * kept.
 */
#include "vek/gfx/Frustum.h"

#include <cmath>

namespace vek {

namespace {

std::array<Plane<float>, 6> ExtractPlanes(Matrix<float> const& i_m)
{
    // Clip space keeps -w <= x <= w, so row 3 plus or minus a row is non-negative inside.
    auto const combine = [&i_m](int i_row, float i_sign) {
        return Plane<float>(i_m(3, 0) + i_sign * i_m(i_row, 0), i_m(3, 1) + i_sign * i_m(i_row, 1),
                            i_m(3, 2) + i_sign * i_m(i_row, 2), i_m(3, 3) + i_sign * i_m(i_row, 3));
    };
    // The order must match PlaneIndex, which GetPlane uses as the index.
    return {combine(2, 1.0f),  combine(2, -1.0f), combine(0, 1.0f),
            combine(0, -1.0f), combine(1, 1.0f),  combine(1, -1.0f)};
}

} // namespace

Frustum<float>::Frustum(Matrix<float> const& i_matrix) : m_matrix(i_matrix), m_planes(ExtractPlanes(i_matrix)) {}

bool Frustum<float>::Cull(Rect<float, 3> const& i_box) const
{
    if (i_box.IsEmpty())
        return true;
    Point<float, 3> const& origin = i_box.GetOrigin();
    Vector<float, 3> const& size = i_box.GetExtent();
    Point<float, 3> const centre(origin[0] + 0.5f * size[0], origin[1] + 0.5f * size[1], origin[2] + 0.5f * size[2]);
    for (Plane<float> const& plane : m_planes) {
        // How far the box extends from its centre along the normal. For normal (1, 0, 0) and width
        // 2 it is 1: a centre at distance -1.5 is culled, one at -1 only touches and is kept.
        float const reach = 0.5f * (std::fabs(plane.GetA()) * size[0] + std::fabs(plane.GetB()) * size[1] +
                                    std::fabs(plane.GetC()) * size[2]);
        if (plane.GetSignedDistance(centre) + reach < 0.0f)
            return true;
    }
    return false;
}

} // namespace vek
