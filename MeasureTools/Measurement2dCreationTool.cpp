/*
 * Turns clicks in a slice view into the two end points of one measurement, which the tool holds
 * from construction to destruction. Points are written straight into that object,
 * promoteMeasurement shows it as temporary, and the destructor hands it to the base's
 * finishCreation.
 */
#include "MeasureTools/Measurement2dCreationTool.h"

#include "Logger/Log.h"
#include "MeasureTools/internal/ViewPoint.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "VekComponents/SliceSet.h"
#include "ViewPanes/View2d/Overlay2dPresenterManager.h"
#include "ViewPanes/View2d/View2dController.h"

namespace MeasureTools {
namespace {

const char* const creation2dLogClass = "Measurement2dCreationTool";
const QString addMeasurementOn2dViewFeature = QStringLiteral("Add measurement on 2D View");

std::shared_ptr<Model::Dom::DistanceMeasurement2D> newMeasurement2d(vantorel::SliceSetType kind)
{
    auto data = std::make_shared<vantorel::DistanceMeasurement2d>();
    data->SliceSetType = kind;
    return std::make_shared<Model::Dom::DistanceMeasurement2D>(data);
}

} // namespace

Measurement2dCreationTool::Measurement2dCreationTool(ViewPanes::ViewController& controller)
    : MeasurementCreationTool(controller), m_controller(Internal::view2dController(controller, creation2dLogClass))
{
    LOGGER_INFO(creation2dLogClass, "start.");
    // The kind is fixed here, once, from the overlay manager.
    m_measurement = newMeasurement2d(m_controller.getOverlayManager()->getSliceSetType());
    connect(&m_controller, &ViewPanes::View2d::View2dController::currentSliceChanged, this,
            &Measurement2dCreationTool::workFinished);
}

Measurement2dCreationTool::~Measurement2dCreationTool()
{
    finishCreation(m_measurement, creation2dLogClass, tr("adding measurement \"%1\""),
                   "ignore not compete measurement.");
}

bool Measurement2dCreationTool::setPoint(int index, const QPoint& viewPoint)
{
    Model::Dom::PointOnSlice point;
    VekComponents::SliceSet* sliceSet = m_controller.getSliceSet();
    // The point is gathered in a local first, so a click that is refused leaves the measurement as
    // it was.
    if (!sliceSet || !Internal::slicePointAt(m_controller, viewPoint, point.position))
        return false;
    point.slicePosition = sliceSet->getPosition(m_controller.getCurrentSlice());
    m_measurement->setPoint(index, point);
    return true;
}

void Measurement2dCreationTool::promoteMeasurement()
{
    LOGGER_INFO(creation2dLogClass, "promote intermediate measurement.");
    // Needs point 0 to be set already. The second end starts on the first, so after a first click
    // at P the measurement shown runs from P to P, until setPoint(1, ...) moves its end.
    m_measurement->setPoint(1, m_measurement->getPoint(0));
    showTemporaryMeasurement(m_measurement, addMeasurementOn2dViewFeature);
}

} // namespace MeasureTools
