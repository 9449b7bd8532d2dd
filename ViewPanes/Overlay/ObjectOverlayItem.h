#pragma once

#include "ViewPanes/Overlay/OverlayItem.h"

#include <QBrush>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPoint>

namespace Model {
namespace Dom {
class Object;
}
} // namespace Model

namespace ViewPanes {
namespace Overlay {

// The overlay presenter of one model object: a list of painter paths, each filled with its own brush and
// stroked with its own pen. Items of equal priority whose z orders agree within a relative 1e-12 are stacked by
// their objects' identifiers, the smaller closer, so that overlapping outlines keep one order from frame to frame.
// Threads: UI thread.
class VIEWPANES_EXPORT ObjectOverlayItem : public OverlayItem
{
    Q_OBJECT
    Q_PROPERTY(QObject* object READ getObjectProperty)
    Q_PROPERTY(QList<QPoint> points READ getPointsProperty)

public:
    ObjectOverlayItem();
    ~ObjectOverlayItem() override;

    // False when hidden; otherwise whether some shape contains the point.
    bool isPicked(const QPointF& point) override;
    // Whether some shape is not empty.
    bool isItemDrawable() override;
    // Each shape with its brush and pen; the painter's brush and pen are restored afterwards.
    void draw(QPainter& painter) override;
    bool isCloserToScreenThan(const OverlayItem& other) const override;

    virtual std::shared_ptr<Model::Dom::Object> getObject() const = 0;
    virtual const std::vector<QPainterPath>& getShapes() = 0;
    // Brush i fills shape i, pen i strokes it; at least as many as there are shapes.
    virtual const std::vector<QBrush>& getBrushes() = 0;
    virtual const std::vector<QPen>& getPens() = 0;

    // The union of the shapes, the outline that highlighting strokes; computed once per invalidation.
    const QPainterPath& getSelectionShape();
    void updateSelectionShape(QPainterPath& path);
    // Call whenever the shapes change.
    void invalidateSelectionShape();

    // A band of the given width along the shape's outline: outside it for a positive width, inside it for a
    // negative one.
    static void generateBorder(QPainterPath& border, const QPainterPath& shape, double width, Qt::PenStyle style);

    QObject* getObjectProperty() const;
    // Every element of every shape of more than one element, truncated to whole pixels.
    QList<QPoint> getPointsProperty();

private:
    QPainterPath m_selectionShape;
    bool m_selectionShapeValid = false;
};

} // namespace Overlay
} // namespace ViewPanes
