/*
 * Supplies overlay tests with model objects told apart only by their identifier, and with object
 * items whose depth, shape and fill are fixed by constructor arguments.
 */
#include "TestOverlayItems.h"

#include <QPainter>

namespace ViewPanesTests {

std::shared_ptr<Model::Dom::Object> makeObject(const std::string& id)
{
    auto data = std::make_shared<vantorel::Nerve>();
    data->Id = vantorel::Uuid(id);
    return std::make_shared<Model::Dom::Nerve>(data);
}

TestObjectItem::TestObjectItem(std::shared_ptr<Model::Dom::Object> object, double z, const QRectF& rect,
                               const QColor& fill)
    : m_object(std::move(object)), m_z(z)
{
    // A null rectangle leaves all three lists empty; otherwise each gets one entry at index 0.
    if (!rect.isNull()) {
        QPainterPath path;
        path.addRect(rect);
        m_shapes.push_back(path);
        m_brushes.emplace_back(fill);
        m_pens.emplace_back(Qt::NoPen);
    }
}

void TestObjectItem::draw(QPainter& painter)
{
    ++draws;
    if (onDraw)
        onDraw();
    ObjectOverlayItem::draw(painter);
}

} // namespace ViewPanesTests
