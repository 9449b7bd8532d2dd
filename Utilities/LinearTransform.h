#pragma once

#include "UtilitiesExport.h"

#include <utility>
#include <vector>

namespace Utilities {

// A piecewise-linear curve through points given in strictly ascending x (neither sorted nor checked). Above the
// last point the curve holds the last y; below the first point it extends the first segment.
class UTILITIES_EXPORT LinearTransform
{
public:
    explicit LinearTransform(const std::vector<std::pair<double, double>>& points);

    // x itself when there are no points.
    double transform(double x) const;

private:
    std::vector<std::pair<double, double>> m_points;
};

} // namespace Utilities
