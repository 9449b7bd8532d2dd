#pragma once

#include "MeasureTools/MeasurementCreationTool.h"
#include "MeasureToolsExport.h"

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

// Creates a 2D distance measurement in a slice view: both end points lie on the slice shown when they are
// clicked, inside its rectangle, and carry that slice's position. The measurement is made for the view's kind of
// slice set. Changing the slice ends the creation too.
// Threads: UI thread only.
class MEASURETOOLS_EXPORT Measurement2dCreationTool : public MeasurementCreationTool
{
    Q_OBJECT

public:
    // The controller must be a slice view's (fatal otherwise).
    explicit Measurement2dCreationTool(ViewPanes::ViewController& controller);
    // Commits the measurement when complete, else drops it (see the base).
    ~Measurement2dCreationTool() override;

    bool setPoint(int index, const QPoint& viewPoint) override;
    void promoteMeasurement() override;

    std::shared_ptr<Model::Dom::DistanceMeasurement2D> getMeasurement() const { return m_measurement; }

private:
    ViewPanes::View2d::View2dController& m_controller;
    std::shared_ptr<Model::Dom::DistanceMeasurement2D> m_measurement;
};

} // namespace MeasureTools
