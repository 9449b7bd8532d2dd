/*
 * Lets the user drag an end point of an existing distance measurement in a slice view and turns
 * the whole drag into one recorded action. The base class handles the mouse and calls back here:
 * onDragStarted() keeps the old point, setPoint() writes each new position straight into the
 * measurement, and onDragStopped() compares the two and records the difference. The measurement is
 * held weakly, so each method asks for it afresh.
 */
#include "MeasureTools/Measurement2dEditingTool.h"

#include "Actions/SetMeasurementPointAction.h"
#include "Core/Memory.h"
#include "MeasureTools/internal/ViewPoint.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "ViewPanes/View2d/View2dController.h"

namespace MeasureTools {
namespace {

// Any differing value counts, a NaN included.
bool samePointOnSlice(const Model::Dom::PointOnSlice& a, const Model::Dom::PointOnSlice& b)
{
    return a.position[0] == b.position[0] && a.position[1] == b.position[1] && a.position[2] == b.position[2] &&
           a.slicePosition == b.slicePosition;
}

} // namespace

Measurement2dEditingTool::Measurement2dEditingTool(std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement,
                                                   ViewPanes::ViewController& controller)
    : MeasurementEditingTool(measurement, controller),
      m_controller(Internal::view2dController(controller, "Measurement2dEditingTool")), m_measurement(measurement)
{
    m_dragStart.position = vek::Point<double, 3>(0.0, 0.0, 0.0);
    // Has to follow the setting of m_measurement, and cannot move into the base constructor: it
    // reads the points through getPoint(), which is still pure virtual there.
    updateHandlesPosition();
    connect(&m_controller, &ViewPanes::View2d::View2dController::currentSliceChanged, this,
            &Measurement2dEditingTool::workFinished);
}

Measurement2dEditingTool::~Measurement2dEditingTool()
{
    // Done here because in the base destructor the virtual call would no longer reach this class's
    // onDragStopped(), and the move would stay unrecorded.
    if (isDragging())
        onDragStopped(getIndex());
}

void Measurement2dEditingTool::onDragStarted(int index)
{
    MeasurementEditingTool::onDragStarted(index);
    m_dragStart = Core::getShared(m_measurement)->getPoint(index);
}

void Measurement2dEditingTool::onDragStopped(int index)
{
    // Deselects the handle first, so isDragging() is already false when the action runs and the
    // destructor does not record the same drag again.
    MeasurementEditingTool::onDragStopped(index);
    const std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement = Core::getShared(m_measurement);
    const Model::Dom::PointOnSlice current = measurement->getPoint(index);
    if (samePointOnSlice(current, m_dragStart))
        return;
    // Not recorded (the document is being saved): the point goes back to where the drag started.
    if (!Actions::SetMeasurementPointAction(measurement, index, m_dragStart, current).perform())
        measurement->setPoint(index, m_dragStart);
}

bool Measurement2dEditingTool::setPoint(int index, const QPoint& viewPoint)
{
    Model::Dom::PointOnSlice point;
    if (!Internal::slicePointAt(m_controller, viewPoint, point.position))
        return false;
    const std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement = Core::getShared(m_measurement);
    // Only the position was filled in above; without this copy the write below would replace the
    // end point's slice position as well.
    point.slicePosition = measurement->getPoint(index).slicePosition;
    measurement->setPoint(index, point);
    return true;
}

vek::Point<double, 3> Measurement2dEditingTool::getPoint(int index) const
{
    return Core::getShared(m_measurement)->getPoint(index).position;
}

} // namespace MeasureTools
