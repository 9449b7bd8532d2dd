#pragma once

#include "VekMesh3DExport.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Polyline.h"

#include <vector>

namespace vek {

// The surface swept by a generatrix, a polyline of (radius, height) points, turned about an axis: the placement's
// local z axis, heights along +z. The generatrix's points are kept in order, without the repeated first point of
// a closed polyline; the polyline's data are shared, not copied.
template <typename T> class VEKMESH3D_EXPORT SurfaceOfRevolution
{
public:
    // Throws std::invalid_argument "The generatrix can't have points with x < 0." when a point has a negative
    // radius.
    SurfaceOfRevolution(const Polyline<T, 2>& i_generatrix, const Matrix<T>& i_placement);

    const Polyline<T, 2>& GetGeneratrix() const { return m_generatrix; }
    const Matrix<T>& GetPlacement() const { return m_placement; }
    const std::vector<Point<T, 2>>& GetGeneratrixPoints() const { return m_points; }
    bool IsClosed() const { return m_generatrix.IsClosed(); }

private:
    Polyline<T, 2> m_generatrix;
    Matrix<T> m_placement;
    std::vector<Point<T, 2>> m_points;
};

extern template class SurfaceOfRevolution<float>;
extern template class SurfaceOfRevolution<double>;

} // namespace vek
