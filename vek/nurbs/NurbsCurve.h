#pragma once

#include "VekNurbsExport.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/PolylineCurveLength.h"

#include <memory>
#include <vector>

struct INeedToBeForwardDeclaredPoint4D;
struct NURBSCurv;

namespace vek {

// A curve of given order fitted through (open) or around (closed) a sequence of 3D points, evaluated on the
// parameter range [0, 1]. An open curve interpolates its points; a closed one is a least-squares fit whose
// last order − 1 control points repeat the first.
// Threads: a constructed curve is immutable; its const operations may run concurrently, also on copies, which
// share the curve's data.
class VEKNURBS_EXPORT NurbsCurve
{
public:
    static const int SEGMENTS_PER_KNOT;
    static const double mg_min_parameter;
    static const double mg_max_parameter;

    // Throws std::runtime_error when the curve cannot be fitted: no points, an order outside 2 … 20 or above the
    // number of points, fewer than two distinct points, too many points or a singular system; the reason goes to
    // the default log at level ERROR.
    NurbsCurve(unsigned int i_order, const std::vector<vek::Point<double, 3>>& i_points, vek::CurveClosed i_closed);
    NurbsCurve(const NurbsCurve& i_other);
    NurbsCurve(NurbsCurve&& io_other) noexcept;
    NurbsCurve& operator=(NurbsCurve i_other) noexcept;
    ~NurbsCurve();

    // The curve point at i_t clamped to [0, 1]; a NaN gives the point at 1.
    vek::Point<double, 3> EvaluatePosition(double i_t) const;

    // A polyline whose chords stay within i_tolerance of the curve, closed when the curve is. Throws
    // std::invalid_argument unless i_tolerance is above 0.
    vek::PolylineCurveLength<double> CalculateApproximatingPolyline(double i_tolerance) const;

    unsigned int GetOrder() const;
    vek::CurveClosed GetCurveClosed() const;
    bool IsClosed() const;

    // Throws std::out_of_range when i_index is not below the knot count.
    double _GetKnot(unsigned int i_index) const;
    static unsigned int _GetKnotCount(unsigned int i_order, unsigned int i_count);
    // Appends SEGMENTS_PER_KNOT equally spaced parameters per non-empty knot span inside [0, 1], then 1.
    void _CalculateSegments(std::vector<double>& o_parameters) const;

private:
    unsigned int m_order;
    bool m_closed;
    unsigned int m_knot_count;
    std::shared_ptr<std::vector<double>> m_knots;
    std::shared_ptr<std::vector<INeedToBeForwardDeclaredPoint4D>> m_control_points;
    std::shared_ptr<NURBSCurv> m_curve;
};

} // namespace vek
