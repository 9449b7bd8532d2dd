/*
 * Lets the user drag an end point of an existing distance measurement over the surfaces of the 3D
 * view. While the base class tracks the mouse, the measurement itself carries the intermediate
 * positions; m_dragStart keeps the point as it was before the drag, for the comparison, the
 * recorded action and the way back.
 */
#include "MeasureTools/Measurement3dEditingTool.h"

#include "Actions/SetMeasurementPointAction.h"
#include "Core/Memory.h"
#include "MeasureTools/internal/SurfacePoint.h"
#include "Model/Dom/DistanceMeasurement3D.h"

namespace MeasureTools {

Measurement3dEditingTool::Measurement3dEditingTool(std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement,
                                                   ViewPanes::ViewController& controller)
    : MeasurementEditingTool(measurement, controller),
      m_controller(Internal::view3dController(controller, "Measurement3dEditingTool")), m_measurement(measurement)
{
    m_dragStart.position = vek::Point<double, 3>(0.0, 0.0, 0.0);
    // Reads both points through this class's getPoint(), so m_measurement must already be set.
    updateHandlesPosition();
}

Measurement3dEditingTool::~Measurement3dEditingTool()
{
    // The last chance to record an unfinished drag: the override and m_dragStart are gone when the
    // base destructor runs.
    if (isDragging())
        onDragStopped(getIndex());
}

void Measurement3dEditingTool::onDragStarted(int index)
{
    MeasurementEditingTool::onDragStarted(index);
    m_dragStart = Core::getShared(m_measurement)->getPoint(index);
}

void Measurement3dEditingTool::onDragStopped(int index)
{
    // Ends the dragging state before anything is recorded, so one drag gives at most one action.
    MeasurementEditingTool::onDragStopped(index);
    const std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement = Core::getShared(m_measurement);
    const Model::Dom::PointOnObject current = measurement->getPoint(index);
    // Same coordinates on the same surface, or both on none (a surface that is gone counts as none).
    if (current == m_dragStart)
        return;
    // Not recorded (the document is being saved): the point goes back to where the drag started.
    if (!Actions::SetMeasurementPointAction(measurement, index, m_dragStart, current).perform())
        measurement->setPoint(index, m_dragStart);
}

bool Measurement3dEditingTool::setPoint(int index, const QPoint& viewPoint)
{
    // The picked position and its surface are stored together, so a point dragged onto another
    // surface changes both in one write.
    Model::Dom::PointOnObject point;
    if (!Internal::surfacePointAt(m_controller, viewPoint, point))
        return false;
    Core::getShared(m_measurement)->setPoint(index, point);
    return true;
}

vek::Point<double, 3> Measurement3dEditingTool::getPoint(int index) const
{
    return Core::getShared(m_measurement)->getPoint(index).position;
}

} // namespace MeasureTools
