#pragma once

#include "ViewPanes/Overlay/DistanceMeasurementPresenter.h"
#include "ViewPanesExport.h"
#include "vek/math3d/Range.h"

#include <memory>

namespace Model {
namespace Dom {
class DistanceMeasurement2D;
}
} // namespace Model

namespace ViewPanes {
namespace View2d {

// A 2D distance measurement in a slice view, shown only on the slices it was made on: those whose positions range
// [min, max) holds the slice position of its first point. Hidden, it keeps its shapes but shows and picks none.
// Threads: UI thread.
class VIEWPANES_EXPORT DistanceMeasurement2DPresenter : public Overlay::DistanceMeasurementPresenter
{
    Q_OBJECT

public:
    explicit DistanceMeasurement2DPresenter(std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement);
    ~DistanceMeasurement2DPresenter() override;

    bool isPicked(const QPointF& position) override;
    const std::vector<QPainterPath>& getShapes() override;
    vek::Point<double, 3> getPoint(int index) const override;

    void setSlicePositionsRange(const vek::Range<double>& range);
    bool isShown() const { return m_shown; }

private:
    std::weak_ptr<Model::Dom::DistanceMeasurement2D> m_measurement;
    bool m_shown = true;
};

} // namespace View2d
} // namespace ViewPanes
