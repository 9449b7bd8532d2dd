/*
 * Implements picking, drawing, stacking and highlighting once for all presenters, on top of the
 * shapes, brushes and pens that a derived class supplies. The shapes are fetched through getShapes
 * at each use, so a derived class may build them on demand. Their union is cached separately and
 * has to be invalidated by the derived class whenever its shapes change.
 */
#include "ViewPanes/Overlay/ObjectOverlayItem.h"

#include <Model/Dom/Object.h>

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace ViewPanes {
namespace Overlay {

ObjectOverlayItem::ObjectOverlayItem() = default;
ObjectOverlayItem::~ObjectOverlayItem() = default;

bool ObjectOverlayItem::isPicked(const QPointF& point)
{
    // Checked first so that a hidden item does not have its shapes generated just for a pick.
    if (!isVisible())
        return false;
    const std::vector<QPainterPath>& shapes = getShapes();
    return std::any_of(shapes.begin(), shapes.end(),
                       [&point](const QPainterPath& shape) { return shape.contains(point); });
}

bool ObjectOverlayItem::isItemDrawable()
{
    const std::vector<QPainterPath>& shapes = getShapes();
    return std::any_of(shapes.begin(), shapes.end(), [](const QPainterPath& shape) { return !shape.isEmpty(); });
}

void ObjectOverlayItem::draw(QPainter& painter)
{
    const QBrush savedBrush = painter.brush();
    const QPen savedPen = painter.pen();
    for (std::size_t i = 0; i < getShapes().size(); ++i) {
        painter.setBrush(getBrushes()[i]);
        painter.setPen(getPens()[i]);
        painter.drawPath(getShapes()[i]);
    }
    painter.setPen(savedPen);
    painter.setBrush(savedBrush);
}

bool ObjectOverlayItem::isCloserToScreenThan(const OverlayItem& other) const
{
    const auto* otherItem = qobject_cast<const ObjectOverlayItem*>(&other);
    const std::shared_ptr<Model::Dom::Object> object = getObject();
    const std::shared_ptr<Model::Dom::Object> otherObject = otherItem ? otherItem->getObject() : nullptr;
    // Without a model object on both sides there are no identifiers to break a tie, so the base
    // class decides.
    if (!object || !otherObject)
        return OverlayItem::isCloserToScreenThan(other);
    if (getPriority() != other.getPriority())
        return getPriority() > other.getPriority();
    // Z orders of 1000 and 1000.0000000001 count as equal and the identifiers decide; 1.0 and 1.5
    // do not, and the larger is closer.
    const double z1 = getZOrder();
    const double z2 = other.getZOrder();
    // Equal within a relative 1e-12: contours all at the lowest z, for example.
    if (std::min(std::fabs(z1), std::fabs(z2)) >= std::fabs(z1 - z2) * 1e12)
        return object->getId() < otherObject->getId();
    return z1 > z2;
}

const QPainterPath& ObjectOverlayItem::getSelectionShape()
{
    if (!m_selectionShapeValid) {
        updateSelectionShape(m_selectionShape);
        // Set after the update, because getShapes may generate shapes during it and call
        // invalidateSelectionShape, which clears the flag.
        m_selectionShapeValid = true;
    }
    return m_selectionShape;
}

// Adds to the path it is given, so the caller must pass an empty one to get the union of the
// current shapes alone.
void ObjectOverlayItem::updateSelectionShape(QPainterPath& path)
{
    const std::vector<QPainterPath>& shapes = getShapes();
    if (shapes.empty())
        return;
    // With the default odd-even rule, areas covered by two shapes would become holes.
    path.setFillRule(Qt::WindingFill);
    for (const QPainterPath& shape : shapes)
        path.addPath(shape);
    path = path.simplified();
}

void ObjectOverlayItem::invalidateSelectionShape()
{
    m_selectionShape = QPainterPath();
    m_selectionShapeValid = false;
}

void ObjectOverlayItem::generateBorder(QPainterPath& border, const QPainterPath& shape, double width,
                                       Qt::PenStyle style)
{
    QPainterPathStroker stroker;
    stroker.setDashPattern(style);
    // A stroke is centred on the outline, so the pen is twice the width and one half is cut away.
    // Width 1 strokes with 2 and keeps the outer 1; width -3 strokes with 6 and keeps the inner 3.
    if (width > 0) {
        stroker.setWidth(2 * width);
        border = stroker.createStroke(shape).simplified().subtracted(shape);
    } else {
        stroker.setWidth(-2 * width);
        border = stroker.createStroke(shape).simplified().intersected(shape);
    }
}

QObject* ObjectOverlayItem::getObjectProperty() const
{
    return getObject().get();
}

QList<QPoint> ObjectOverlayItem::getPointsProperty()
{
    QList<QPoint> points;
    for (const QPainterPath& shape : getShapes()) {
        // A single element is just a start position with nothing drawn from it.
        if (shape.elementCount() <= 1)
            continue;
        for (int i = 0; i < shape.elementCount(); ++i) {
            const QPainterPath::Element element = shape.elementAt(i);
            // The cast drops the fraction towards zero, 3.9 to 3 and -3.9 to -3. Control points of
            // curves are elements too, so some points may lie off the visible outline.
            points.append(QPoint(static_cast<int>(element.x), static_cast<int>(element.y)));
        }
    }
    return points;
}

} // namespace Overlay
} // namespace ViewPanes
