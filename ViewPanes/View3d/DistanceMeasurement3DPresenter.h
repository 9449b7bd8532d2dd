#pragma once

#include "ViewPanes/Overlay/DistanceMeasurementPresenter.h"
#include "ViewPanesExport.h"

#include <memory>

namespace Model {
namespace Dom {
class DistanceMeasurement3D;
}
} // namespace Model

namespace ViewPanes {
namespace View3d {

// A 3D distance measurement over the 3D view.
// Threads: UI thread.
class VIEWPANES_EXPORT DistanceMeasurement3DPresenter : public Overlay::DistanceMeasurementPresenter
{
    Q_OBJECT

public:
    explicit DistanceMeasurement3DPresenter(std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement);
    ~DistanceMeasurement3DPresenter() override;

    vek::Point<double, 3> getPoint(int index) const override;

private:
    std::weak_ptr<Model::Dom::DistanceMeasurement3D> m_measurement;
};

} // namespace View3d
} // namespace ViewPanes
