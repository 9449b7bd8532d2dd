#pragma once

#include "ViewPanesExport.h"

#include "vek/math3d/Matrix.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <utility>

namespace ViewPanes {
namespace View2d {

// The zoom and pan of a slice view. The slice is fitted into the pane's preferred rectangle with its physical
// proportions, zoomed about a chosen point and panned so that at least a tenth of the pane's smaller side of the
// slice stays visible on every side. Slice pixels run x right, y down, as pane pixels do.
// All boolean results tell whether something changed.
// Threads: UI thread.
class VIEWPANES_EXPORT View2dManipulator : public QObject
{
    Q_OBJECT

public:
    struct Transform
    {
        Transform() = default;
        Transform(double x, double y, double zoom) : pan(x, y), zoom(zoom) {}
        QPointF pan;
        double zoom = 1.0;
    };

    View2dManipulator();
    ~View2dManipulator() override;

    Transform getTransform() const { return m_transform; }
    void setTransform(const Transform& transform);

    double getZoom() const { return m_transform.zoom; }
    // Clamped to the zoom limits.
    bool setZoom(double zoom);
    // Keeps the slice point under the centre in place; a centre with a negative coordinate means the view's centre.
    bool setZoom(double zoom, const QPoint& center);
    Q_INVOKABLE bool setZoom(double new_zoom_factor, int zoom_center_x, int zoom_center_y);
    // One step doubles the zoom.
    bool zoom(double steps);
    bool zoom(double steps, const QPoint& center);
    Q_INVOKABLE bool zoom(double additional_zoom_factor, int zoom_center_x, int zoom_center_y);

    QPointF getPan() const { return m_transform.pan; }
    bool setPan(const QPointF& pan);
    Q_INVOKABLE bool setPan(int offset_x, int offset_y);
    bool pan(const QPointF& delta);
    Q_INVOKABLE bool pan(int delta_x, int delta_y);
    // The pan setPan would store.
    QPointF limitOffset(const QPointF& pan) const;

    std::pair<double, double> getZoomLimits() const { return {m_minimumZoom, m_maximumZoom}; }
    // Does not clamp the current zoom.
    void setZoomLimits(double minimum, double maximum);
    double limitZoom(double zoom) const;
    // The zoom after the steps, limited, not stored.
    double calculateZoom(double zoom, double steps) const;

    // Zoom 1 and no pan; emits panChanged even when nothing changed, so the view transform is always rebuilt.
    Q_INVOKABLE void resetNavigation();

    const QSize& getViewSize() const { return m_viewSize; }
    bool setViewSize(const QSize& size);
    // Stored only: it takes effect at the next recompute (the next setViewSize, for example).
    void setPreferredViewRect(const QRect& rect) { m_preferredViewRect = rect; }
    bool setSliceSize(const QSize& pixels, const QSizeF& physical);

    // Slice image pixels to pane pixels.
    vek::Matrix<double> getSliceToViewTransform() const;
    QRectF getViewSliceRect() const;
    QPointF getViewSlicePosition() const;
    QSizeF getViewSliceSize() const;

signals:
    void panChanged(QPointF new_pan);
    void zoomChanged(double new_zoom);

private:
    void recompute();
    void recomputeFit();

    QSize m_viewSize{0, 0};
    QRect m_preferredViewRect;
    QSize m_sliceSize{0, 0};
    double m_sx = 1.0;
    double m_sy = 1.0;
    double m_minimumZoom = 0.1;
    double m_maximumZoom = 10.0;
    Transform m_transform;
    QPointF m_centringOffset;
    double m_fitScale = 1.0;
};

} // namespace View2d
} // namespace ViewPanes
