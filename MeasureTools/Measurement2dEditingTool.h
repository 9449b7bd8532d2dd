#pragma once

#include "MeasureTools/MeasurementEditingTool.h"
#include "MeasureToolsExport.h"

#include "Model/Dom/PointOnSlice.h"

#include <memory>

namespace Model {
namespace Dom {
class DistanceMeasurement2D;
}
} // namespace Model

namespace ViewPanes {
namespace View2d {
class View2dController;
}
} // namespace ViewPanes

namespace MeasureTools {

// Moves the end points of a 2D distance measurement in a slice view: a dragged point stays inside the current
// slice's rectangle (outside it the point stays and the forbidden cursor shows) and keeps the slice position it
// had, whatever slice is shown. Changing the slice ends the tool.
// Threads: UI thread only.
class MEASURETOOLS_EXPORT Measurement2dEditingTool : public MeasurementEditingTool
{
    Q_OBJECT

public:
    // The controller must be a slice view's (fatal otherwise).
    Measurement2dEditingTool(std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement,
                             ViewPanes::ViewController& controller);
    // Records a drag still in progress.
    ~Measurement2dEditingTool() override;

    void onDragStarted(int index) override;
    void onDragStopped(int index) override;
    bool setPoint(int index, const QPoint& viewPoint) override;
    vek::Point<double, 3> getPoint(int index) const override;

private:
    ViewPanes::View2d::View2dController& m_controller;
    std::weak_ptr<Model::Dom::DistanceMeasurement2D> m_measurement;
    Model::Dom::PointOnSlice m_dragStart;
};

} // namespace MeasureTools
