#pragma once

#include "MeasureTools/MeasurementCreationTool.h"
#include "MeasureToolsExport.h"

#include <memory>

namespace Model {
namespace Dom {
class DistanceMeasurement3D;
}
} // namespace Model

namespace ViewPanes {
namespace View3d {
class View3dController;
}
} // namespace ViewPanes

namespace MeasureTools {

// Creates a 3D distance measurement in the 3D view: each end point is the point of the surface picked under the
// mouse, on that surface, so the two ends may lie on different surfaces. Where no surface is picked, no point is
// placed.
// Threads: UI thread only.
class MEASURETOOLS_EXPORT Measurement3dCreationTool : public MeasurementCreationTool
{
    Q_OBJECT

public:
    // The controller must be the 3D view's (fatal otherwise).
    explicit Measurement3dCreationTool(ViewPanes::ViewController& controller);
    // Commits the measurement when complete, else drops it (see the base).
    ~Measurement3dCreationTool() override;

    bool setPoint(int index, const QPoint& viewPoint) override;
    void promoteMeasurement() override;

    std::shared_ptr<Model::Dom::DistanceMeasurement3D> getMeasurement() const { return m_measurement; }

private:
    ViewPanes::View3d::View3dController& m_controller;
    std::shared_ptr<Model::Dom::DistanceMeasurement3D> m_measurement;
};

} // namespace MeasureTools
