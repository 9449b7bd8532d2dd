// The cap of an outer contour: the contour mapped into its plane's frame, cleaned of repeated points, then
// triangulated with the constrained Delaunay triangulation.

#include "meshcutting/GeometrySlicer.h"
#include "meshcutting/GeosTriangulation.h"
#include "meshcutting/Poly2TriGeometrySource.h"
#include "vek/logging/DefaultLog.h"

#include <cmath>
#include <functional>
#include <limits>
#include <unordered_set>
#include <utility>

namespace slice {

namespace {

// Planar points agreeing to 12 significant digits are one point: the float contour mapped through a float
// matrix carries no more, and the triangulation fails on near-duplicate neighbours.
constexpr double kSameCapPointRelative = 1e12;
// A repeated point (the contour touches itself) is moved this far (1e-5 mm) along both axes, far below the
// scan's resolution: the triangulation refuses coincident vertices.
constexpr double kCapPointNudge = 1e-5;

bool NearlyEqualCapCoordinate(double i_a, double i_b)
{
    if (i_a == 0.0 || i_b == 0.0) {
        return i_a == i_b;
    }
    return std::abs(i_a - i_b) * kSameCapPointRelative <= std::min(std::abs(i_a), std::abs(i_b));
}

double NudgeCapCoordinate(double i_value)
{
    const double moved = i_value + kCapPointNudge;
    // Beyond about 1e11 the step vanishes in a double: take the next representable value instead.
    return moved != i_value ? moved : std::nextafter(i_value, std::numeric_limits<double>::infinity());
}

struct CapPointHash
{
    std::size_t operator()(const std::pair<double, double>& i_point) const
    {
        return 42 * 42 + 42 * std::hash<double>()(i_point.first) + std::hash<double>()(i_point.second);
    }
};

} // namespace

std::shared_ptr<vek::IGeometrySource>
GeometrySlicer::Triangulate(std::shared_ptr<vek::PolylineCurveLength<float>> ip_contour,
                            std::shared_ptr<vek::Matrix<float>> ip_planeTransform)
{
    const std::vector<vek::Point<float, 3>> sequence = ip_contour->GetPointSequence();
    if (sequence.size() <= 2) {
        return nullptr;
    }
    std::vector<std::pair<double, double>> kept;
    std::unordered_set<std::pair<double, double>, CapPointHash> seen;
    for (auto point = sequence.rbegin(); point != sequence.rend(); ++point) {
        const vek::Point<float, 3> mapped = *ip_planeTransform * *point;
        std::pair<double, double> planar(mapped[0], mapped[1]);
        if (!kept.empty() && NearlyEqualCapCoordinate(planar.first, kept.back().first) &&
            NearlyEqualCapCoordinate(planar.second, kept.back().second)) {
            continue;
        }
        while (seen.count(planar) != 0) {
            if (!std::isfinite(planar.first) || !std::isfinite(planar.second)) {
                vek::DefaultLog::Start(vek::Log::Warning)
                    << "GeometrySlicer: a repeated contour point cannot be moved apart; no cap" << std::endl;
                return nullptr;
            }
            planar.first = NudgeCapCoordinate(planar.first);
            planar.second = NudgeCapCoordinate(planar.second);
        }
        seen.insert(planar);
        kept.push_back(planar);
    }
    if (kept.size() < 3) {
        return nullptr;
    }
    std::vector<internal::Poly2TriGeometrySource::PlaneTriangle> triangles;
    if (!internal::TriangulatePolygon(kept, triangles)) {
        return nullptr;
    }
    return std::make_shared<internal::Poly2TriGeometrySource>(std::move(triangles), ip_planeTransform->GetInverse());
}

} // namespace slice
