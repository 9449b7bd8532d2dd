/*
 * Places a slice in its pane from three inputs: a fit to the preferred rectangle, a zoom on top of
 * it and a pan. The stored pan is relative to a centring offset, which recomputeFit derives
 * together with the fit scale. Changes of zoom, view size or slice size run through recompute,
 * which refits and then limits the pan again. The matrix and rectangle getters calculate their
 * results from this state on each call.
 */
#include "ViewPanes/View2d/View2dManipulator.h"

#include <QMatrix4x4>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace ViewPanes {
namespace View2d {

View2dManipulator::View2dManipulator() = default;
View2dManipulator::~View2dManipulator() = default;

void View2dManipulator::setTransform(const Transform& transform)
{
    // The zoom goes first because the pan limits depend on the zoomed slice size; otherwise the
    // pan would be cut to the old zoom's limits.
    setZoom(transform.zoom);
    setPan(transform.pan);
}

bool View2dManipulator::setZoom(double zoom)
{
    zoom = std::min(std::max(m_minimumZoom, zoom), m_maximumZoom);
    if (qFuzzyCompare(zoom, m_transform.zoom))
        return false;
    m_transform.zoom = zoom;
    recompute();
    emit zoomChanged(zoom);
    return true;
}

bool View2dManipulator::setZoom(double zoom, const QPoint& center)
{
    QPoint fixed = center;
    if (fixed.x() < 0 || fixed.y() < 0)
        fixed = QPoint(m_viewSize.width() / 2, m_viewSize.height() / 2);
    // The engine's matrices are column-major, QMatrix4x4 reads rows: transposed.
    const QMatrix4x4 toView = QMatrix4x4(vek::Matrix<float>(getSliceToViewTransform()).GetAsPtr()).transposed();
    // The slice point under the fixed pixel must be found before setZoom changes the matrix.
    const QPointF slicePoint = toView.inverted().map(QPointF(fixed));
    if (!setZoom(zoom))
        return false;
    const vek::Point<double, 3> moved =
        getSliceToViewTransform() * vek::Point<double, 3>(slicePoint.x(), slicePoint.y(), 0.0);
    // A point held at x 300 that lands at 340 after the zoom changes the pan by -40. The pan is
    // read after setZoom, which may have limited it; if setPan limits the result too, the point
    // does shift.
    setPan(QPointF(fixed) - QPointF(moved[0], moved[1]) + m_transform.pan);
    return true;
}

bool View2dManipulator::setZoom(double new_zoom_factor, int zoom_center_x, int zoom_center_y)
{
    return setZoom(new_zoom_factor, QPoint(zoom_center_x, zoom_center_y));
}

bool View2dManipulator::zoom(double steps)
{
    return zoom(steps, QPoint(-1, -1));
}

bool View2dManipulator::zoom(double steps, const QPoint& center)
{
    return setZoom(calculateZoom(m_transform.zoom, steps), center);
}

bool View2dManipulator::zoom(double additional_zoom_factor, int zoom_center_x, int zoom_center_y)
{
    return zoom(additional_zoom_factor, QPoint(zoom_center_x, zoom_center_y));
}

bool View2dManipulator::setPan(const QPointF& pan)
{
    const QPointF limited = limitOffset(pan);
    if (std::fabs(limited.x() - m_transform.pan.x()) <= 1e-12 && std::fabs(limited.y() - m_transform.pan.y()) <= 1e-12)
        return false;
    m_transform.pan = limited;
    recomputeFit();
    emit panChanged(m_transform.pan);
    return true;
}

bool View2dManipulator::setPan(int offset_x, int offset_y)
{
    return setPan(QPointF(offset_x, offset_y));
}

bool View2dManipulator::pan(const QPointF& delta)
{
    return setPan(m_transform.pan + delta);
}

bool View2dManipulator::pan(int delta_x, int delta_y)
{
    return pan(QPointF(delta_x, delta_y));
}

QPointF View2dManipulator::limitOffset(const QPointF& pan) const
{
    const double margin = std::min(m_viewSize.width(), m_viewSize.height()) * 0.1;
    const QSizeF scaled = getViewSliceSize();
    // When the lower bound exceeds the upper one, the lower bound wins.
    const auto limit = [margin](double offset, double centring, double view, double size) {
        // Pan plus centring is the slice's edge in the pane, so that sum is limited and the
        // centring taken off again. In an 800 by 600 pane the margin is 60: a 600 wide slice with
        // centring 100 and pan 1000 stops with its left edge at 740, a pan of 640.
        return std::max(margin - size, std::min(view - margin, offset + centring)) - centring;
    };
    return QPointF(limit(pan.x(), m_centringOffset.x(), m_viewSize.width(), scaled.width()),
                   limit(pan.y(), m_centringOffset.y(), m_viewSize.height(), scaled.height()));
}

void View2dManipulator::setZoomLimits(double minimum, double maximum)
{
    m_minimumZoom = minimum;
    m_maximumZoom = maximum;
}

double View2dManipulator::limitZoom(double zoom) const
{
    return std::min(std::max(m_minimumZoom, zoom), m_maximumZoom);
}

double View2dManipulator::calculateZoom(double zoom, double steps) const
{
    // Steps add to the base-2 logarithm, so the zoom passed in must be above zero. From 8, one
    // step gives 16, cut to 10 by the default maximum.
    return limitZoom(std::pow(2.0, std::log2(zoom) + steps));
}

void View2dManipulator::resetNavigation()
{
    setZoom(1.0);
    setPan(QPointF(0.0, 0.0));
    recompute();
    emit panChanged(m_transform.pan);
}

bool View2dManipulator::setViewSize(const QSize& size)
{
    if (size == m_viewSize)
        return false;
    m_viewSize = size;
    // An empty rectangle, as at the start, takes the whole view; its right and bottom are
    // inclusive, so 800 by 600 gives 799 and 599. Once filled, it is kept when the view size
    // changes.
    if (m_preferredViewRect.right() < m_preferredViewRect.left() ||
        m_preferredViewRect.bottom() < m_preferredViewRect.top()) {
        m_preferredViewRect.setRight(m_preferredViewRect.left() + size.width() - 1);
        m_preferredViewRect.setBottom(m_preferredViewRect.top() + size.height() - 1);
    }
    recompute();
    return true;
}

bool View2dManipulator::setSliceSize(const QSize& pixels, const QSizeF& physical)
{
    // Compares pixel proportions with physical ones; the axis that would look too short is
    // stretched and the other keeps factor 1. For 200 by 100 pixels over a square area e is 2, so
    // sy is 2 and the slice is laid out as 200 by 200.
    const double e = (static_cast<double>(pixels.width()) / pixels.height()) / (physical.width() / physical.height());
    const double sx = e < 1.0 ? 1.0 / e : 1.0;
    const double sy = e < 1.0 ? 1.0 : e;
    if (pixels == m_sliceSize && qFuzzyCompare(sx, m_sx) && qFuzzyCompare(sy, m_sy))
        return false;
    m_sliceSize = pixels;
    m_sx = sx;
    m_sy = sy;
    recompute();
    return true;
}

vek::Matrix<double> View2dManipulator::getSliceToViewTransform() const
{
    const double scale = m_transform.zoom * m_fitScale;
    return vek::Matrix<double>::Translate(m_transform.pan.x() + m_centringOffset.x(),
                                          m_transform.pan.y() + m_centringOffset.y(), 0.0) *
           vek::Matrix<double>::Scale(m_sx * scale, m_sy * scale, 1.0);
}

QRectF View2dManipulator::getViewSliceRect() const
{
    return QRectF(getViewSlicePosition(), getViewSliceSize());
}

QPointF View2dManipulator::getViewSlicePosition() const
{
    return m_transform.pan + m_centringOffset;
}

QSizeF View2dManipulator::getViewSliceSize() const
{
    const double scale = m_transform.zoom * m_fitScale;
    return QSizeF(m_sliceSize.width() * m_sx * scale, m_sliceSize.height() * m_sy * scale);
}

void View2dManipulator::recomputeFit()
{
    const double rectW = m_preferredViewRect.right() - m_preferredViewRect.left() + 1;
    const double rectH = m_preferredViewRect.bottom() - m_preferredViewRect.top() + 1;
    // Before the controller gives a slice size there is nothing to fit.
    if (!m_sliceSize.isEmpty())
        m_fitScale = std::min(rectW / (m_sliceSize.width() * m_sx), rectH / (m_sliceSize.height() * m_sy));
    // The centring uses the zoomed size: a 200 by 200 slice in an 800 by 600 rectangle has fit
    // scale 3 and centring (100, 0), and at zoom 2 the centring becomes (-200, -300).
    const QSizeF scaled = getViewSliceSize();
    m_centringOffset = QPointF((rectW - scaled.width()) * 0.5 + m_preferredViewRect.left(),
                               (rectH - scaled.height()) * 0.5 + m_preferredViewRect.top());
}

void View2dManipulator::recompute()
{
    // limitOffset reads the centring offset, so the refit must come before the stored pan passes
    // through the limits again.
    recomputeFit();
    setPan(m_transform.pan);
}

} // namespace View2d
} // namespace ViewPanes
