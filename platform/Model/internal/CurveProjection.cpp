/*
 * Finds the nearest segment in one pass over the polyline, noting the arc length there, and
 * afterwards decides for an open curve whether the point lies past one of its ends. Squared
 * distances suffice because they are only compared.
 */
#include "Model/internal/CurveProjection.h"

#include "vek/math3d/Segment.h"

#include <limits>
#include <vector>

namespace Model {
namespace Internal {

std::optional<CurveProjection> projectOntoCurve(const vek::PolylineCurveLength<double>& curve,
                                                const vek::Point<double, 3>& point)
{
    const vek::Polyline<double, 3>& polyline = curve.GetPolyline();
    const std::vector<double>& cumulative = curve.GetParameterization().GetCumulativeLengths();

    CurveProjection best;
    vek::Point<double, 3> bestStart;
    vek::Point<double, 3> bestEnd;
    double bestDistance = std::numeric_limits<double>::infinity();
    std::size_t index = 0;
    std::size_t count = 0;
    for (const vek::Segment<double, 3>& segment : polyline.GetSegments()) {
        double fraction = 0.0;
        const double distance = vek::DistanceSquared(point, segment, fraction);
        // Strictly less keeps the earlier segment at a shared vertex.
        if (distance < bestDistance) {
            bestDistance = distance;
            best.segment = index;
            best.fraction = fraction;
            // The cumulative length at the segment's start plus the part covered: on vertices at x
            // = 0, 10 and 30, x = 25.5 gives 10 + 0.775 * 20 = 25.5.
            best.arcLength = cumulative[index] + fraction * segment.GetLength();
            bestStart = segment.GetStart();
            bestEnd = segment.GetEnd();
        }
        ++index;
        ++count;
    }
    if (count == 0)
        return std::nullopt;

    if (!polyline.IsClosed()) {
        const vek::Vector<double, 3> direction = bestEnd - bestStart;
        // The sign separates beyond from level: with direction (10, 0, 0) from the origin, (0, 7,
        // 3) gives 0 and stays, while (-0.001, 0, 0) gives -0.01 and is rejected.
        if (best.segment == 0 && best.fraction == 0.0 && vek::Dot(point - bestStart, direction) < 0.0)
            return std::nullopt;
        if (best.segment + 1 == count && best.fraction == 1.0 && vek::Dot(point - bestEnd, direction) > 0.0)
            return std::nullopt;
    }
    return best;
}

} // namespace Internal
} // namespace Model
