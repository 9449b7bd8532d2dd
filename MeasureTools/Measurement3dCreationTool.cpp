/*
 * Builds a new distance measurement from points picked on surfaces in the 3D view. The base class
 * counts the clicks and calls setPoint() for the end point being placed, then promoteMeasurement()
 * after the first click; the destructor hands the result back to the base to be added or dropped.
 */
#include "MeasureTools/Measurement3dCreationTool.h"

#include "Logger/Log.h"
#include "MeasureTools/internal/SurfacePoint.h"
#include "Model/Dom/DistanceMeasurement3D.h"

namespace MeasureTools {
namespace {

const char* const creation3dLogClass = "Measurement3dCreationTool";
const QString addMeasurementOn3dViewFeature = QStringLiteral("Add measurement on 3D View");

} // namespace

Measurement3dCreationTool::Measurement3dCreationTool(ViewPanes::ViewController& controller)
    : MeasurementCreationTool(controller), m_controller(Internal::view3dController(controller, creation3dLogClass)),
      m_measurement(
          std::make_shared<Model::Dom::DistanceMeasurement3D>(std::make_shared<vantorel::DistanceMeasurement3d>()))
{
    LOGGER_INFO(creation3dLogClass, "start.");
}

Measurement3dCreationTool::~Measurement3dCreationTool()
{
    // Called here because m_measurement no longer exists once the base destructor runs. The %1 is
    // replaced by the measurement's name.
    finishCreation(m_measurement, creation3dLogClass, tr("adding measurement \"%1\""),
                   "ignore not complete measurement.");
}

bool Measurement3dCreationTool::setPoint(int index, const QPoint& viewPoint)
{
    Model::Dom::PointOnObject point;
    if (!Internal::surfacePointAt(m_controller, viewPoint, point))
        return false;
    m_measurement->setPoint(index, point);
    return true;
}

void Measurement3dCreationTool::promoteMeasurement()
{
    LOGGER_INFO(creation3dLogClass, "promote intermediate measurement.");
    // Both ends start at the same place, so the measurement has a defined second point when it is
    // shown, before the next mouse move.
    m_measurement->setPoint(1, m_measurement->getPoint(0));
    showTemporaryMeasurement(m_measurement, addMeasurementOn3dViewFeature);
}

} // namespace MeasureTools
