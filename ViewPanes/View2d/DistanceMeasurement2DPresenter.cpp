/*
 * Lets the base presenter answer picking and shape requests only while the measurement belongs to
 * the displayed slice, judged by the slice position of its first point.
 */
#include "ViewPanes/View2d/DistanceMeasurement2DPresenter.h"

#include "Core/Memory.h"
#include "Model/Dom/DistanceMeasurement2D.h"

namespace ViewPanes {
namespace View2d {

DistanceMeasurement2DPresenter::DistanceMeasurement2DPresenter(
    std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement)
    : DistanceMeasurementPresenter(measurement), m_measurement(measurement)
{
    generateShapes();
}

DistanceMeasurement2DPresenter::~DistanceMeasurement2DPresenter() = default;

bool DistanceMeasurement2DPresenter::isPicked(const QPointF& position)
{
    return m_shown && DistanceMeasurementPresenter::isPicked(position);
}

const std::vector<QPainterPath>& DistanceMeasurement2DPresenter::getShapes()
{
    // One shared empty vector, because the method returns a reference and a local would not
    // outlive the call.
    static const std::vector<QPainterPath> emptyShapes;
    if (!m_shown)
        return emptyShapes;
    return DistanceMeasurementPresenter::getShapes();
}

vek::Point<double, 3> DistanceMeasurement2DPresenter::getPoint(int index) const
{
    return Core::getShared(m_measurement)->getPoint(index).position;
}

void DistanceMeasurement2DPresenter::setSlicePositionsRange(const vek::Range<double>& range)
{
    const double slicePosition = Core::getShared(m_measurement)->getPoint(0).slicePosition;
    // The upper bound is excluded, so of the adjoining ranges [1, 2) and [2, 3) a measurement at 2
    // shows in the second alone.
    const bool shown = range.GetLower() <= slicePosition && slicePosition < range.GetUpper();
    if (shown == m_shown)
        return;
    // Reached only on a change; the selection shape must then be rebuilt from what getShapes now
    // returns.
    m_shown = shown;
    invalidateSelectionShape();
}

} // namespace View2d
} // namespace ViewPanes
