/*
 * Fits a NURBS curve to a list of points, evaluates it for parameters from 0 to 1 and turns it
 * into a polyline within a tolerance. The constructor checks the input, allocates the knots and
 * control points and passes a record pointing at them to the fitting routine. Evaluation then
 * reads that record. The polyline starts from parameters spread over the knot intervals and halves
 * an interval until its chord is close enough to the curve.
 */
#include "vek/nurbs/NurbsCurve.h"

#include "vek/logging/DefaultLog.h"
#include "vek/math3d/Segment.h"
#include "vek/nurbs/internal/MatNurbs.h"
#include "vek/nurbs/internal/NURBSERR.h"
#include "vek/nurbs/internal/spd_curve.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace vek {

// _CalculateSegments writes out its three parameters per interval one by one, so this value and
// that code must change together.
const int NurbsCurve::SEGMENTS_PER_KNOT = 3;
const double NurbsCurve::mg_min_parameter = 0.0;
const double NurbsCurve::mg_max_parameter = 1.0;

namespace {

// Callers get this fixed text whatever went wrong. The actual reason goes only to the log.
const char* const g_fitFailed = "spd_create_curve failed and I haven't got a clue why";
constexpr long g_maxEntries = 2097152;
constexpr int g_fitOptionsMark = 14;
// The error text in CheckFitInput spells out both order limits and has to follow any change here.
constexpr unsigned int g_minOrder = 2;
constexpr unsigned int g_maxOrder = 20;

[[noreturn]] void FailFit(const std::string& i_reason)
{
    DefaultLog::Start(Log::Error) << "spd_create_curve failed: " << i_reason << std::endl;
    throw std::runtime_error(g_fitFailed);
}

// The fit would correct such orders in its record while the class kept evaluating with its own, for which
// the knot vector was not built: refuse them before fitting.
void CheckFitInput(unsigned int i_order, std::size_t i_count)
{
    // Comes before the comparison with the order, which would also fail for an empty list but
    // report a less helpful reason.
    if (i_count == 0) {
        FailFit("no points given");
    }
    if (i_order < g_minOrder || i_order > g_maxOrder) {
        FailFit("order " + std::to_string(i_order) + " is outside 2 ... 20");
    }
    if (i_order > i_count) {
        FailFit("order " + std::to_string(i_order) + " is above the number of points " + std::to_string(i_count));
    }
}

} // namespace

// The fit runs inside the constructor, so a curve either exists fully fitted or the constructor
// throws.
NurbsCurve::NurbsCurve(unsigned int i_order, const std::vector<vek::Point<double, 3>>& i_points,
                       vek::CurveClosed i_closed)
    : m_order(i_order), m_closed(i_closed == CurveClosed::Closed),
      m_knot_count(_GetKnotCount(i_order, static_cast<unsigned int>(i_points.size())))
{
    CheckFitInput(i_order, i_points.size());
    const long count = static_cast<long>(i_points.size());
    m_knots = std::make_shared<std::vector<double>>(m_knot_count, 0.0);
    m_control_points = std::make_shared<std::vector<INeedToBeForwardDeclaredPoint4D>>(
        i_points.size(), INeedToBeForwardDeclaredPoint4D{0.0, 0.0, 0.0, 0.0});
    // The record holds raw pointers into both vectors. They must not be resized afterwards and
    // must live as long as the record is used.
    m_curve = std::make_shared<NURBSCurv>(
        NURBSCurv{static_cast<int>(m_order), count, m_knots->data(), 0.0, 1.0, m_control_points->data()});

    // The fit takes a flat list in which point i starts at index 3 * i, while count remains the
    // number of points.
    std::vector<double> coordinates;
    coordinates.reserve(3 * i_points.size());
    for (const vek::Point<double, 3>& point : i_points) {
        coordinates.insert(coordinates.end(), {point.x(), point.y(), point.z()});
    }
    int options[spd_fit_options_count] = {};
    options[0] = g_fitOptionsMark;
    options[close_status] = m_closed ? 1 : 0;
    const spd_Comm comm{0, g_maxEntries};
    const int code = spd_create_curve(count, coordinates.data(), options, m_curve.get(), &comm);

    std::string message;
    if (NURBS_ERROR_HANDLING(message, code)) {
        FailFit(message);
    }
}

// Copies share the knots, control points and record instead of duplicating them, so the record's
// raw pointers stay valid in each copy. Changing the data through one curve would change the
// others too.
NurbsCurve::NurbsCurve(const NurbsCurve& i_other) = default;

// The source keeps its order, closed flag and knot count but loses its data. It needs a new value
// assigned before it can be evaluated again.
NurbsCurve::NurbsCurve(NurbsCurve&& io_other) noexcept
    : m_order(io_other.m_order), m_closed(io_other.m_closed), m_knot_count(io_other.m_knot_count),
      m_knots(std::move(io_other.m_knots)), m_control_points(std::move(io_other.m_control_points)),
      m_curve(std::move(io_other.m_curve))
{
}

// The parameter is taken by value, so any copying is done before the body runs. The body only
// moves, which also makes self-assignment work.
NurbsCurve& NurbsCurve::operator=(NurbsCurve i_other) noexcept
{
    m_order = i_other.m_order;
    m_closed = i_other.m_closed;
    m_knot_count = i_other.m_knot_count;
    m_knots = std::move(i_other.m_knots);
    m_control_points = std::move(i_other.m_control_points);
    m_curve = std::move(i_other.m_curve);
    return *this;
}

NurbsCurve::~NurbsCurve() = default;

// Parameters outside the range are clamped: -0.2 gives the start of the curve and 1.5 its end.
vek::Point<double, 3> NurbsCurve::EvaluatePosition(double i_t) const
{
    // Written so that a NaN parameter gives the end point.
    double t = mg_max_parameter;
    if (i_t < mg_min_parameter) {
        t = mg_min_parameter;
    } else if (i_t < mg_max_parameter) {
        t = i_t;
    }
    Point3D position{0.0, 0.0, 0.0};
    // All weights are 1, so the weight sum is 1 and the evaluation cannot fail.
    nurbs_curv_eval(0, static_cast<int>(m_order), m_curve->n_cp, m_curve->knot, m_curve->cp, t, &position);
    return vek::Point<double, 3>(position.x, position.y, position.z);
}

// Accepts a chord when the curve point at the middle parameter lies within the tolerance of it,
// and otherwise halves the interval. The result begins at parameter 0 and ends at 1, with points
// in ascending order of parameter.
vek::PolylineCurveLength<double> NurbsCurve::CalculateApproximatingPolyline(double i_tolerance) const
{
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(i_tolerance > 0.0)) {
        throw std::invalid_argument("i_tolerance must be above 0, got " + std::to_string(i_tolerance));
    }
    std::vector<double> parameters;
    _CalculateSegments(parameters);

    double previousT = parameters.front();
    vek::Point<double, 3> previousPoint = EvaluatePosition(previousT);
    std::vector<vek::Point<double, 3>> polyline{previousPoint};
    // The entries still to visit, the next on top: halving an interval pushes its middle before its end, so
    // the refinement runs depth first, left half before right half.
    std::vector<double> pending(parameters.rbegin(), parameters.rend() - 1);
    while (!pending.empty()) {
        const double t = pending.back();
        const vek::Point<double, 3> point = EvaluatePosition(t);
        const double middle = (previousT + t) * 0.5;
        const vek::Point<double, 3> middlePoint = EvaluatePosition(middle);
        double along = 0.0;
        const double distance =
            std::sqrt(DistanceSquared(middlePoint, Segment<double, 3>(previousPoint, point), along));
        // The end stays on the stack below the new middle. If 0 to 1/3 is too coarse, 1/6 is tried
        // first, and 1/3 is tested again from wherever the last accepted point lies.
        if (distance > i_tolerance) {
            pending.push_back(middle);
            continue;
        }
        polyline.push_back(point);
        previousT = t;
        previousPoint = point;
        pending.pop_back();
    }
    return vek::PolylineCurveLength<double>(std::move(polyline), GetCurveClosed());
}

unsigned int NurbsCurve::GetOrder() const
{
    return m_order;
}

vek::CurveClosed NurbsCurve::GetCurveClosed() const
{
    return m_closed ? CurveClosed::Closed : CurveClosed::Open;
}

bool NurbsCurve::IsClosed() const
{
    return m_closed;
}

double NurbsCurve::_GetKnot(unsigned int i_index) const
{
    if (i_index >= m_knot_count) {
        throw std::out_of_range("i_index is out of knots array range");
    }
    return (*m_knots)[i_index];
}

// For example, order 4 with 10 points gives 14 knots. The constructor calls this before it has
// checked its input.
unsigned int NurbsCurve::_GetKnotCount(unsigned int i_order, unsigned int i_count)
{
    return i_order + i_count;
}

// Splits each knot interval of positive length into three equal parts. Repeated knots add nothing,
// so 0, 0, 0.5, 1, 1 gives 0, 1/6, 1/3, 1/2, 2/3, 5/6, 1. Values are appended, so the caller
// passes an empty vector.
void NurbsCurve::_CalculateSegments(std::vector<double>& o_parameters) const
{
    double previous = mg_min_parameter;
    for (unsigned int i = 0; i < m_knot_count && previous < mg_max_parameter; ++i) {
        const double knot = (*m_knots)[i];
        if (knot > previous) {
            const double step = (knot - previous) / SEGMENTS_PER_KNOT;
            o_parameters.insert(o_parameters.end(), {previous, previous + step, previous + 2 * step});
            previous = knot;
        }
    }
    // Each interval adds its start but not its end, so the final parameter is added once here. The
    // list is therefore never empty, which CalculateApproximatingPolyline needs when it takes the
    // first entry.
    o_parameters.push_back(mg_max_parameter);
}

} // namespace vek
