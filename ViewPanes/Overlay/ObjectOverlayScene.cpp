/*
 * Paints the scene's items from the far end of the base class's list to the near end, so closer
 * items cover farther ones. An item's highlight is stroked just before the item itself. A one-shot
 * flag, set from outside between frames, makes a single draw run under the wait cursor and is
 * cleared as that draw ends.
 */
#include "ViewPanes/Overlay/ObjectOverlayScene.h"

#include "ViewPanes/Overlay/ObjectOverlayItem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>

namespace ViewPanes {
namespace Overlay {
namespace {

// Pops the wait cursor when drawing ends, normally or by an exception.
class WaitCursorGuard
{
public:
    // m_pushed keeps the flag's value from the start of the draw, so a request made during a frame
    // that pushed no cursor stays set for the next one, and the destructor pops only what was
    // pushed here.
    explicit WaitCursorGuard(bool& requested) : m_requested(requested), m_pushed(requested)
    {
        if (m_pushed)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursorGuard()
    {
        if (!m_pushed)
            return;
        QGuiApplication::restoreOverrideCursor();
        m_requested = false;
    }
    WaitCursorGuard(const WaitCursorGuard&) = delete;
    WaitCursorGuard& operator=(const WaitCursorGuard&) = delete;

private:
    bool& m_requested;
    const bool m_pushed;
};

} // namespace

ObjectOverlayScene::ObjectOverlayScene() = default;
ObjectOverlayScene::~ObjectOverlayScene() = default;

void ObjectOverlayScene::draw(QPainter& painter)
{
    const WaitCursorGuard waitCursor(m_waitCursorRequested);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<OverlayItem*>& items = getItems();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // The cast is unchecked: each item in this scene must be an ObjectOverlayItem.
        auto* item = static_cast<ObjectOverlayItem*>(*it);
        if (!item->isVisible())
            continue;
        if (item->isDrawable() && !item->getHighlightGroups().empty()) {
            // Only the group added last shows, under the item: half the pen's width lies outside the outline.
            const HighlightGroupDescription& group = *item->getHighlightGroups().back();
            // A group of width 3 gives a pen of 6, 3 on each side of the outline.
            const QBrush brush(group.getColor(), Qt::SolidPattern);
            painter.strokePath(item->getSelectionShape(),
                               QPen(brush, 2 * group.getWidth(), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        }
        item->draw(painter);
    }
}

ObjectOverlayItem* ObjectOverlayScene::findObjectItem(std::shared_ptr<Model::Dom::Object> object) const
{
    for (OverlayItem* item : getItems()) {
        auto* objectItem = static_cast<ObjectOverlayItem*>(item);
        if (objectItem->getObject() == object)
            return objectItem;
    }
    return nullptr;
}

void ObjectOverlayScene::addObjectItem(ObjectOverlayItem* item)
{
    addItem(item);
}

void ObjectOverlayScene::removeObjectItem(ObjectOverlayItem* item)
{
    removeItem(item);
}

} // namespace Overlay
} // namespace ViewPanes
