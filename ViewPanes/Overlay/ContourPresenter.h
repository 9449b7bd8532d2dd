#pragma once

#include "ViewPanes/Overlay/ObjectOverlayItem.h"
#include "ViewPanesExport.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>

#include <memory>
#include <vector>

namespace Model {
namespace Dom {
class Surface;
}
} // namespace Model

namespace ViewPanes {
namespace Overlay {

// The outline of one surface where the current slice cuts it, in one view: the contours of the surface's contour
// cache for the slice's frames, projected into the view as one path and drawn in the surface's colour with a fill
// style and a clipping mode. Only slices of a single frame show a contour. The path is built once per change of
// slice, view transform or surface transform.
//
// Colour and opacity are read when the presenter is made; the brush's alpha is the opacity clamped to [0, 1], the
// pen keeps the colour's own alpha.
//
// Threads: GUI thread only.
class VIEWPANES_EXPORT ContourPresenter : public ObjectOverlayItem
{
    Q_OBJECT

public:
    enum FillStyle
    {
        NoFill = 0,
        SolidFill = 1,
        HatchedFill = 2
    };
    Q_ENUM(FillStyle)

    enum SliceClippingMode
    {
        NoClipping = 0,
        // The contour is clipped to the rectangles of the slice's frames.
        ClipToSliceFrames = 1,
        // A contour with no point inside the slice's frames is neither drawn nor picked, unless a member of its
        // drawable group shows.
        HideOutsideSliceFrames = 2
    };
    Q_ENUM(SliceClippingMode)

    using Frames = std::vector<vek::Frame<double>>;
    using Contours = std::vector<std::vector<vek::Point<double, 3>>>;

    ContourPresenter(std::shared_ptr<Model::Dom::Surface> surface, FillStyle fillStyle, double opacity,
                     SliceClippingMode clippingMode);
    ~ContourPresenter() override;

    void setSliceFrames(const Frames& frames);
    const Frames& getSliceFrames() const { return m_sliceFrames; }
    // Whether the contour would show in those frames.
    bool isDrawableInFrames(const Frames& frames) const;
    // Drops the path, without a signal.
    void invalidateShapes();
    // Null when the slice has several frames, the surface has no contour cache or the frames were not registered.
    std::shared_ptr<const Contours> getContours(const Frames& frames) const;

    FillStyle getFillStyle() const { return m_fillStyle; }
    SliceClippingMode getClippingMode() const { return m_clippingMode; }

    bool isPicked(const QPointF& point) override;
    bool isItemDrawable() override;
    void draw(QPainter& painter) override;
    // The lowest finite double: behind every other item of its priority.
    double getZOrder() const override;
    void setViewTransformProvider(TransformProvider provider) override;
    std::shared_ptr<Model::Dom::Object> getObject() const override;
    const std::vector<QPainterPath>& getShapes() override;
    const std::vector<QBrush>& getBrushes() override;
    const std::vector<QPen>& getPens() override;

public slots:
    void onTransformChanged(const vek::Matrix<double>& newTransform, const vek::Matrix<double>& oldTransform);

private:
    void buildShapes(const Contours& contours);

    Frames m_sliceFrames;
    std::weak_ptr<Model::Dom::Surface> m_surface;
    std::vector<QPainterPath> m_shapes;
    std::vector<QBrush> m_brushes;
    std::vector<QPen> m_pens;
    const FillStyle m_fillStyle;
    const SliceClippingMode m_clippingMode;
};

} // namespace Overlay
} // namespace ViewPanes
