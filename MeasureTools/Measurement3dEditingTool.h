#pragma once

#include "MeasureTools/MeasurementEditingTool.h"
#include "MeasureToolsExport.h"

#include "Model/Dom/PointOnObject.h"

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

// Moves the end points of a 3D distance measurement in the 3D view: a dragged point goes to the surface point
// picked under the mouse, possibly onto another surface; over no surface the point stays and the forbidden
// cursor shows.
// Threads: UI thread only.
class MEASURETOOLS_EXPORT Measurement3dEditingTool : public MeasurementEditingTool
{
    Q_OBJECT

public:
    // The controller must be the 3D view's (fatal otherwise).
    Measurement3dEditingTool(std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement,
                             ViewPanes::ViewController& controller);
    // Records a drag still in progress.
    ~Measurement3dEditingTool() override;

    void onDragStarted(int index) override;
    void onDragStopped(int index) override;
    bool setPoint(int index, const QPoint& viewPoint) override;
    vek::Point<double, 3> getPoint(int index) const override;

private:
    ViewPanes::View3d::View3dController& m_controller;
    std::weak_ptr<Model::Dom::DistanceMeasurement3D> m_measurement;
    Model::Dom::PointOnObject m_dragStart;
};

} // namespace MeasureTools
