/*
 * Copies the generatrix's points out of the polyline data in index order and refuses negative
 * radii, so that code using the surface can rely on x >= 0.
 */
#include "VekMesh3D/SurfaceOfRevolution.h"

#include <stdexcept>

namespace vek {

template <typename T>
SurfaceOfRevolution<T>::SurfaceOfRevolution(const Polyline<T, 2>& i_generatrix, const Matrix<T>& i_placement)
    : m_generatrix(i_generatrix), m_placement(i_placement)
{
    const auto& data = *m_generatrix.GetData();
    const std::vector<std::uint32_t>& indices = data.GetIndices();
    m_points.reserve(indices.size());
    for (std::size_t position = 0; position < indices.size(); ++position) {
        m_points.push_back(data.GetPoint(position));
    }
    // Indices 0, 1, 2, 0 leave three points; a lone index equals itself and is kept.
    if (indices.size() > 1 && indices.front() == indices.back()) {
        m_points.pop_back();
    }
    for (const Point<T, 2>& point : m_points) {
        if (point[0] < T(0)) {
            throw std::invalid_argument("The generatrix can't have points with x < 0.");
        }
    }
}

template class SurfaceOfRevolution<float>;
template class SurfaceOfRevolution<double>;

} // namespace vek
