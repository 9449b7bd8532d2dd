/*
 * Turns the cached contours of a surface into one painter path in view coordinates and draws it.
 * The slice frames select the contours in the surface's ContoursCache, getContours fetches them,
 * and getShapes projects them through buildShapes on first use. The path then stays in m_shapes
 * until the frames, the view transform or the surface transform change, and whatever changes one
 * of these must empty m_shapes first. Drawing and picking both depend on the clipping mode.
 */
#include "ViewPanes/Overlay/ContourPresenter.h"

#include "Core/Memory.h"
#include "Logger/Log.h"
#include "Model/Dom/Surface.h"
#include "ViewPanes/Overlay/ContoursCache.h"
#include "ViewPanes/Overlay/internal/ContoursCacheKey.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <limits>

namespace ViewPanes {
namespace Overlay {

namespace {

// getShapes returns a reference, so its empty result needs an object that outlives the call.
const std::vector<QPainterPath> empty_shapes_vector;

QPointF toView(const vek::Matrix<double>& transform, const vek::Point<double, 3>& point)
{
    const vek::Point<double, 3> mapped = transform * point;
    return QPointF(mapped[0], mapped[1]);
}

} // namespace

ContourPresenter::ContourPresenter(std::shared_ptr<Model::Dom::Surface> surface, FillStyle fillStyle, double opacity,
                                   SliceClippingMode clippingMode)
    : m_surface(surface), m_fillStyle(fillStyle), m_clippingMode(clippingMode)
{
    LOGGER_INFO("ContourPresenter",
                "creating for object " << surface->getClassName() << " with name '" << surface->getName() << "'");
    const QColor color = surface->getColor();
    // Exactly one pen and one brush are made, even for NoFill; buildShapes and draw rely on
    // m_brushes.front() existing.
    m_pens.emplace_back(color);
    QColor fill = color;
    fill.setAlphaF(std::clamp(opacity, 0.0, 1.0));
    Qt::BrushStyle style = Qt::NoBrush;
    if (fillStyle == HatchedFill)
        style = Qt::BDiagPattern;
    else if (fillStyle == SolidFill)
        style = Qt::SolidPattern;
    m_brushes.emplace_back(fill, style);
    connect(surface.get(), &Model::Dom::Surface::transformChanged, this, &ContourPresenter::onTransformChanged);
}

ContourPresenter::~ContourPresenter() = default;

void ContourPresenter::setSliceFrames(const Frames& frames)
{
    m_sliceFrames = frames;
    m_shapes.clear();
    invalidateSelectionShape();
    emit presentationChanged();
}

void ContourPresenter::invalidateShapes()
{
    m_shapes.clear();
    invalidateSelectionShape();
}

void ContourPresenter::onTransformChanged(const vek::Matrix<double>& newTransform,
                                          const vek::Matrix<double>& oldTransform)
{
    // ContoursCache invalidates its contours on the same signal; here only the projected path is
    // dropped, to be rebuilt by the next getShapes.
    if (newTransform == oldTransform)
        return;
    m_shapes.clear();
    invalidateSelectionShape();
    emit presentationChanged();
}

void ContourPresenter::setViewTransformProvider(TransformProvider provider)
{
    // The base class takes the new provider first, since buildShapes reads it back from there; the
    // old path was projected with the previous one.
    ObjectOverlayItem::setViewTransformProvider(provider);
    m_shapes.clear();
    invalidateSelectionShape();
}

std::shared_ptr<const ContourPresenter::Contours> ContourPresenter::getContours(const Frames& frames) const
{
    if (frames.size() >= 2)
        return nullptr;
    const std::shared_ptr<Model::Dom::Surface> surface = Core::getShared(m_surface);
    // The cache is an object attached to the surface under a shared key, so presenters of the same
    // surface in several views can use the same contours.
    const auto* cache = surface->getAttachedObject<ContoursCache>(Internal::contoursCacheKey());
    if (!cache)
        return nullptr;
    return cache->getContour(frames);
}

bool ContourPresenter::isDrawableInFrames(const Frames& frames) const
{
    const std::shared_ptr<const Contours> contours = getContours(frames);
    const bool any = contours && !contours->empty();
    if (m_clippingMode == NoClipping)
        return any;
    if (!any || frames.empty())
        return false;
    for (const vek::Frame<double>& frame : frames) {
        // The inverse brings a point into the frame's own axes, with the origin at (0, 0). With
        // origin (10, 0, 0), right along x, up along y, width 100 and height 50, the point (30, 5,
        // 0) becomes (20, 5) and lies inside. One such point in one frame is enough.
        const vek::Matrix<double> toFrame =
            vek::Matrix<double>(frame.GetOrigin(), frame.GetRight(), frame.GetUp(), frame.GetNormal()).GetInverse();
        for (const auto& polyline : *contours) {
            for (const vek::Point<double, 3>& point : polyline) {
                const vek::Point<double, 3> local = toFrame * point;
                if (local[0] >= 0.0 && local[0] <= frame.GetWidth() && local[1] >= 0.0 && local[1] <= frame.GetHeight())
                    return true;
            }
        }
    }
    return false;
}

bool ContourPresenter::isItemDrawable()
{
    return isDrawableInFrames(m_sliceFrames);
}

bool ContourPresenter::isPicked(const QPointF& point)
{
    if (!isDrawable())
        return false;
    return ObjectOverlayItem::isPicked(point);
}

double ContourPresenter::getZOrder() const
{
    return std::numeric_limits<double>::lowest();
}

std::shared_ptr<Model::Dom::Object> ContourPresenter::getObject() const
{
    // Null once the surface is gone, unlike getContours, which requires it to be alive.
    return m_surface.lock();
}

const std::vector<QPainterPath>& ContourPresenter::getShapes()
{
    if (!m_shapes.empty())
        return m_shapes;
    const std::shared_ptr<const Contours> contours = getContours(m_sliceFrames);
    // Nothing is stored here, so the next call asks the cache again and can pick up a contour
    // registered later.
    if (!contours || contours->empty())
        return empty_shapes_vector;
    buildShapes(*contours);
    return m_shapes;
}

void ContourPresenter::buildShapes(const Contours& contours)
{
    if (!m_shapes.empty())
        LOGGER_FATAL_ABORT("ContourPresenter", "shapes should be invalidated before generating new ones.");
    QPainterPath path;
    // With the default odd-even rule, an area covered by two polylines would be left as a hole;
    // the winding rule fills it when both run the same way round.
    if (m_brushes.front().style() != Qt::NoBrush)
        path.setFillRule(Qt::WindingFill);
    const TransformProvider provider = getViewTransformProvider();
    for (const auto& polyline : contours) {
        if (polyline.empty())
            continue;
        // One transform per polyline: a contour lies in one slice frame.
        const vek::Matrix<double> transform = provider.getTransform(polyline.front());
        QPolygonF polygon;
        polygon.reserve(static_cast<int>(polyline.size()));
        for (const vek::Point<double, 3>& point : polyline)
            polygon.append(toView(transform, point));
        const QRectF bounds = polygon.boundingRect();
        // Skips a polyline that ends left of or above the view's origin: x = -50 with width 40
        // ends at -10 and is dropped, with width 60 it ends at 10 and stays.
        if (bounds.x() + bounds.width() >= 0.0 && bounds.y() + bounds.height() >= 0.0)
            path.addPolygon(polygon);
    }
    // Stored even if every polyline was skipped: a non-empty m_shapes marks the path as built, so
    // getShapes does not repeat the work.
    m_shapes.push_back(path);
}

const std::vector<QBrush>& ContourPresenter::getBrushes()
{
    return m_brushes;
}

const std::vector<QPen>& ContourPresenter::getPens()
{
    return m_pens;
}

void ContourPresenter::draw(QPainter& painter)
{
    QRectF previousClip;
    bool previousClipping = false;
    if (m_clippingMode == ClipToSliceFrames) {
        previousClip = painter.clipBoundingRect();
        previousClipping = painter.hasClipping();
        const TransformProvider provider = getViewTransformProvider();
        QRectF clip;
        for (const vek::Frame<double>& frame : m_sliceFrames) {
            const vek::Matrix<double> transform = provider.getTransform(frame.GetOrigin());
            const vek::Point<double, 3> farCorner =
                frame.GetOrigin() + frame.GetRight() * frame.GetWidth() + frame.GetUp() * frame.GetHeight();
            // Normalized because the view may flip an axis, which would give the rectangle a
            // negative width or height. Several frames end up in one rectangle enclosing them all.
            clip = clip.united(QRectF(toView(transform, frame.GetOrigin()), toView(transform, farCorner)).normalized());
        }
        painter.setClipRect(clip, Qt::ReplaceClip);
    }
    // Returning here leaves the painter untouched, as the clip above is only set in the other
    // mode.
    if (m_clippingMode == HideOutsideSliceFrames && !isDrawable())
        return;
    if (m_fillStyle == HatchedFill) {
        painter.save();
        // Opaque mode also fills the gaps between the hatch lines, with the brush's colour and
        // alpha.
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(QBrush(m_brushes.front().color(), Qt::SolidPattern));
    }
    ObjectOverlayItem::draw(painter);
    // Restored before the clip: the saved state holds the frames' clip, which must not outlive this item.
    if (m_fillStyle == HatchedFill)
        painter.restore();
    if (m_clippingMode == ClipToSliceFrames) {
        painter.setClipRect(previousClip, Qt::ReplaceClip);
        // setClipRect switches clipping on, so it must be switched off again for a painter that
        // had none; otherwise later items would be cut to an empty rectangle.
        painter.setClipping(previousClipping);
    }
}

} // namespace Overlay
} // namespace ViewPanes
