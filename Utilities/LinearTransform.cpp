/*
 * Finds the first segment whose right end reaches x and interpolates on it.
 */
#include "Utilities/LinearTransform.h"

namespace Utilities {

LinearTransform::LinearTransform(const std::vector<std::pair<double, double>>& points) : m_points(points) {}

double LinearTransform::transform(double x) const
{
    if (m_points.empty())
        return x;
    for (std::size_t i = 1; i < m_points.size(); ++i) {
        const auto& [x0, y0] = m_points[i - 1];
        const auto& [x1, y1] = m_points[i];
        // Through (0, 0) and (10, 20), 5 gives 10 and -5 gives -10.
        if (x <= x1)
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    }
    return m_points.back().second;
}

} // namespace Utilities
