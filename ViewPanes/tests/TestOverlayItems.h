#pragma once

#include "ViewPanes/Overlay/ObjectOverlayItem.h"

#include <Model/Dom/Nerve.h>

#include <QRectF>

#include <functional>
#include <string>

namespace ViewPanesTests {

// A model object with the given identifier.
std::shared_ptr<Model::Dom::Object> makeObject(const std::string& id);

// An object item showing one rectangle (or nothing, for a null rectangle) at a fixed z order; counts its draws.
class TestObjectItem : public ViewPanes::Overlay::ObjectOverlayItem
{
    Q_OBJECT

public:
    TestObjectItem(std::shared_ptr<Model::Dom::Object> object, double z, const QRectF& rect = QRectF(),
                   const QColor& fill = Qt::blue);

    std::shared_ptr<Model::Dom::Object> getObject() const override { return m_object; }
    const std::vector<QPainterPath>& getShapes() override { return m_shapes; }
    const std::vector<QBrush>& getBrushes() override { return m_brushes; }
    const std::vector<QPen>& getPens() override { return m_pens; }
    double getZOrder() const override { return m_z; }
    void draw(QPainter& painter) override;

    void setZOrder(double z) { m_z = z; }
    int draws = 0;
    // Called at every draw (after counting it).
    std::function<void()> onDraw;

private:
    std::shared_ptr<Model::Dom::Object> m_object;
    double m_z;
    std::vector<QPainterPath> m_shapes;
    std::vector<QBrush> m_brushes;
    std::vector<QPen> m_pens;
};

// A plain overlay item: a rectangle in view coordinates at a fixed z order.
class TestItem : public ViewPanes::Overlay::OverlayItem
{
    Q_OBJECT

public:
    TestItem(double z, const QRectF& rect = QRectF()) : m_z(z), m_rect(rect) {}
    bool isPicked(const QPointF& point) override { return isVisible() && m_rect.contains(point); }
    void draw(QPainter&) override { ++draws; }
    double getZOrder() const override { return m_z; }
    void setZOrder(double z) { m_z = z; }

    int draws = 0;

private:
    double m_z;
    QRectF m_rect;
};

} // namespace ViewPanesTests
