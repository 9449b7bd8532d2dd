#pragma once

#include "UiCommons/PainterPathContainer.h"
#include "ViewPanes/Overlay/ObjectOverlayItem.h"
#include "ViewPanesExport.h"
#include "vek/math3d/PolylineCurveLength.h"

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>

#include <memory>
#include <vector>

namespace Model {
namespace Dom {
class FixationScrew;
}
} // namespace Model

namespace ViewPanes {
namespace View2d {

// A fixation screw in the panoramic view: the built-in screw picture, tinted with the screw's colour (its #c8c8c8
// parts darkened to 200/255 of it, its #ffffff parts in it), scaled so that its width spans the screw's occlusal
// diameter in view pixels and placed with its origin on the screw's platform point straightened along the curve.
// Placed anew at the next draw or shape request after every view change.
// Threads: UI thread.
class VIEWPANES_EXPORT PanoramicFixationScrewPresenter : public Overlay::ObjectOverlayItem
{
    Q_OBJECT

public:
    // An unreadable built-in picture is fatal.
    PanoramicFixationScrewPresenter(std::shared_ptr<Model::Dom::FixationScrew> screw,
                                    const vek::PolylineCurveLength<double>& curve);
    ~PanoramicFixationScrewPresenter() override;

    // Visible, and on the picture.
    bool isPicked(const QPointF& position) override;
    void draw(QPainter& painter) override;
    double getZOrder() const override;
    void setViewTransformProvider(Overlay::TransformProvider provider) override;
    std::shared_ptr<Model::Dom::Object> getObject() const override;
    const std::vector<QPainterPath>& getShapes() override;
    // As parsed from the picture; tinting does not change them.
    const std::vector<QBrush>& getBrushes() override;
    const std::vector<QPen>& getPens() override;

    // The brushes the picture is drawn with now.
    std::vector<QBrush> getTintedBrushes() const;

public slots:
    void updateColor(const QColor& color);

private:
    void updateTransform();
    void updateShapes();

    std::weak_ptr<Model::Dom::FixationScrew> m_screw;
    vek::PolylineCurveLength<double> m_curve;
    UiCommons::PainterPathContainer m_icon;
    double m_iconWidth = 1.0;
    std::vector<QPainterPath> m_shapes;
    std::vector<QBrush> m_brushes;
    std::vector<QPen> m_pens;
    double m_zOrder = 0.0;
};

} // namespace View2d
} // namespace ViewPanes
