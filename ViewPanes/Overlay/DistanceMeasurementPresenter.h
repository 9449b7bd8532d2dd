#pragma once

#include "ViewPanes/Overlay/ObjectOverlayItem.h"
#include "ViewPanesExport.h"
#include "vek/math3d/Point.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>

#include <memory>
#include <vector>

namespace Model {
namespace Dom {
class DistanceMeasurement;
}
} // namespace Model

namespace ViewPanes {
namespace Overlay {

// A distance measurement over a pane: white dots on the two end points, a white line between them and the value
// on a white rounded label, all outlined in black. When the label would cover a measurement that is short on
// screen, it moves aside and a thin leader line joins it to the measurement's middle. Seven shapes, filled never
// stroked: border, dot 0, dot 1, distance line, leader line, label box, label text.
//
// The shapes are made at construction of the derived presenters and again after an end point moved (at the next
// request); a view change only moves the dots and rebuilds lines, label position and border, keeping the text.
// Threads: UI thread.
class VIEWPANES_EXPORT DistanceMeasurementPresenter : public ObjectOverlayItem
{
    Q_OBJECT

public:
    explicit DistanceMeasurementPresenter(std::shared_ptr<Model::Dom::DistanceMeasurement> measurement);
    ~DistanceMeasurementPresenter() override;

    // Within 7.5 pixels of an end point, or on a shape.
    bool isPicked(const QPointF& position) override;
    // The mean depth of the two end points in the view.
    double getZOrder() const override;
    void setViewTransformProvider(TransformProvider provider) override;
    // The measurement; fatal when it is gone.
    std::shared_ptr<Model::Dom::Object> getObject() const override;
    const std::vector<QPainterPath>& getShapes() override;
    const std::vector<QBrush>& getBrushes() override;
    const std::vector<QPen>& getPens() override;

    // End point 0 or 1 in document coordinates.
    virtual vek::Point<double, 3> getPoint(int index) const = 0;

    // The next getShapes generates the shapes anew.
    void invalidateShapes();

    enum Shape
    {
        Border = 0,
        FirstDot = 1,
        SecondDot = 2,
        DistanceLine = 3,
        LeaderLine = 4,
        LabelBox = 5,
        LabelText = 6,
        ShapeCount = 7
    };

protected:
    void generateShapes();

private:
    void computeViewPoints();
    void generateDynamicShapes();
    void generateLabelLine();

    std::vector<QPainterPath> m_shapes;
    std::weak_ptr<Model::Dom::DistanceMeasurement> m_measurement;
    vek::Point<double, 3> m_viewPoints[2];
};

} // namespace Overlay
} // namespace ViewPanes
