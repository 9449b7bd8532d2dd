/*
 * Turns the stored points of a panoramic curve into a polyline measured by length and answers
 * questions about its segments and normals. Without a usable curve, the queries return a default
 * vector or -1.
 */
#include "Model/Dom/PanoramicCurve.h"

#include "Model/Dom/ObjectDataProvider.h"
#include "Model/internal/CurveProjection.h"
#include "Model/internal/PreparedData.h"

#include <cmath>

namespace Model {
namespace Dom {

namespace {

std::shared_ptr<const vek::PolylineCurveLength<double>> makeCurve(const vantorel::PanoramicCurve& data)
{
    if (data.Points.size() < 2)
        return nullptr;
    auto curve = std::make_shared<const vek::PolylineCurveLength<double>>(data.Points, vek::CurveClosed::Open);
    // Points that all coincide give length 0 and no curve; the negated test also rejects NaN.
    if (!(curve->GetParameterization().GetLengthRange().GetUpper() > 0.0))
        return nullptr;
    return curve;
}

} // namespace

// makeCurve reads *m_data, so m_data must stay declared before m_curve.
PanoramicCurve::PanoramicCurve(std::shared_ptr<vantorel::PanoramicCurve> data)
    : Object(std::make_shared<ObjectDataProvider<vantorel::PanoramicCurve>>(Internal::prepare(data))), m_data(data),
      m_curve(makeCurve(*m_data))
{
}

PanoramicCurve::~PanoramicCurve() = default;

const std::string& PanoramicCurve::getTypeName() const
{
    return vantorel::PanoramicCurve::GetInternalName();
}

vek::Vector<double, 3> PanoramicCurve::getUpDirection() const
{
    return vek::Vector<double, 3>(0.0, 0.0, 1.0);
}

vek::Vector<double, 3> PanoramicCurve::getNormal(double position) const
{
    if (!m_curve)
        return vek::Vector<double, 3>();
    // The position is a length along the curve; the normal is that of the segment found there, so
    // it is constant within a segment and can jump at a point.
    const vek::PolylineIndex index = m_curve->GetParameterization().ToIndex(position);
    const vek::PolylineData<double, 3>& data = *m_curve->GetPolyline().GetData();
    const std::size_t segment = static_cast<std::size_t>(index.GetSegment());
    const vek::Vector<double, 3> tangent = data.GetPoint(segment + 1) - data.GetPoint(segment);
    // Crossing with the up direction drops the slope: a tangent of (3, 0, 4) gives (0, -3, 0),
    // which is (0, -1, 0) after division by its length.
    const vek::Vector<double, 3> normal = vek::Cross(tangent, getUpDirection());
    const double length = vek::GetLength(normal);
    // A vertical segment, or one between two equal points, has no horizontal direction; dividing
    // would yield NaN.
    if (!(length > 0.0))
        return vek::Vector<double, 3>();
    return normal / length;
}

int PanoramicCurve::findSegment(const vek::Point<double, 3>& point) const
{
    if (!m_curve)
        return -1;
    const auto projection = Internal::projectOntoCurve(*m_curve, point);
    // Also -1 when the projection finds no result, so callers must check before using the value as
    // an index.
    return projection ? static_cast<int>(projection->segment) : -1;
}

} // namespace Dom
} // namespace Model
