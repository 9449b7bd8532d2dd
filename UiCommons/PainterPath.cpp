/*
 * Draws and hit-tests one shape through a lazily built, transformed copy of its path. setPath and
 * setTransform only mark that copy stale; the next draw or contains rebuilds it through
 * getTransformedPath, so several changes in a row cost one rebuild. Pen and brush take no part in
 * the copy and leave it valid.
 */
#include "UiCommons/PainterPath.h"

#include <QPainter>
#include <QPointF>

namespace UiCommons {

PainterPath::PainterPath(const QPainterPath& path, const QPen& pen, const QBrush& brush,
                         const vek::Matrix<double>& transform)
    : m_path(path), m_pen(pen), m_brush(brush), m_transform(transform)
{
}

const QPainterPath& PainterPath::getPath() const
{
    return m_path;
}

void PainterPath::setPath(const QPainterPath& path)
{
    m_path = path;
    m_transformedPathValid = false;
}

const QPen& PainterPath::getPen() const
{
    return m_pen;
}

void PainterPath::setPen(const QPen& pen)
{
    m_pen = pen;
}

const QBrush& PainterPath::getBrush() const
{
    return m_brush;
}

void PainterPath::setBrush(const QBrush& brush)
{
    m_brush = brush;
}

const vek::Matrix<double>& PainterPath::getTransform() const
{
    return m_transform;
}

void PainterPath::setTransform(const vek::Matrix<double>& transform)
{
    m_transform = transform;
    m_transformedPathValid = false;
}

const QPainterPath& PainterPath::getTransformedPath() const
{
    if (!m_transformedPathValid) {
        // Starting from a copy keeps element types and fill rule. Curve control points are
        // elements too, so the loop maps them as well.
        m_transformedPath = m_path;
        for (int i = 0; i < m_transformedPath.elementCount(); ++i) {
            const QPainterPath::Element element = m_transformedPath.elementAt(i);
            const vek::Point<double, 3> mapped = m_transform * vek::Point<double, 3>(element.x, element.y, 0.0);
            m_transformedPath.setElementPositionAt(i, mapped.x(), mapped.y());
        }
        m_transformedPathValid = true;
    }
    return m_transformedPath;
}

void PainterPath::draw(QPainter& painter) const
{
    // A default QPen is valid black, so leaving out the stroke takes a pen built from an invalid
    // QColor.
    const bool stroke = m_pen.color().isValid();
    const bool fill = m_brush.color().isValid();
    if (stroke && fill) {
        painter.setPen(m_pen);
        painter.setBrush(m_brush);
        painter.drawPath(getTransformedPath());
    } else if (stroke) {
        painter.strokePath(getTransformedPath(), m_pen);
    } else if (fill) {
        painter.fillPath(getTransformedPath(), m_brush);
    }
}

bool PainterPath::contains(const QPointF& point) const
{
    // Pen width does not count, and a shape without fill is still hit inside its outline.
    return getTransformedPath().contains(point);
}

} // namespace UiCommons
