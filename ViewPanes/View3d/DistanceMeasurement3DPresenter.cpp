/*
 * Feeds the end points of a weakly held 3D measurement to the shared distance presenter.
 */
#include "ViewPanes/View3d/DistanceMeasurement3DPresenter.h"

#include "Core/Memory.h"
#include "Model/Dom/DistanceMeasurement3D.h"

namespace ViewPanes {
namespace View3d {

DistanceMeasurement3DPresenter::DistanceMeasurement3DPresenter(
    std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement)
    : DistanceMeasurementPresenter(measurement), m_measurement(measurement)
{
    // Called here because a virtual call made from the base constructor would not reach this
    // class's getPoint.
    generateShapes();
}

DistanceMeasurement3DPresenter::~DistanceMeasurement3DPresenter() = default;

vek::Point<double, 3> DistanceMeasurement3DPresenter::getPoint(int index) const
{
    return Core::getShared(m_measurement)->getPoint(index).position;
}

} // namespace View3d
} // namespace ViewPanes
