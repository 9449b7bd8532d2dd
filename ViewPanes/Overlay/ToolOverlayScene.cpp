/*
 * Draws the tool handles from back to front, holding back a highlighted and a selected one so that
 * they land on top of the rest. While a handle is in the scene its state signals are tied to
 * sceneUpdated, so highlighting or selecting it reports a changed scene.
 */
#include "ViewPanes/Overlay/ToolOverlayScene.h"

#include "ViewPanes/Overlay/ToolOverlayItem.h"

#include <QPainter>

namespace ViewPanes {
namespace Overlay {

ToolOverlayScene::ToolOverlayScene() = default;
ToolOverlayScene::~ToolOverlayScene() = default;

void ToolOverlayScene::draw(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    ToolOverlayItem* selected = nullptr;
    ToolOverlayItem* highlighted = nullptr;
    const std::vector<OverlayItem*>& items = getItems();
    // Walking from the back, the item set aside last is the one nearest the front.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // The cast is unchecked, so handles must enter through addToolItem(), which accepts
        // nothing but a ToolOverlayItem.
        auto* item = static_cast<ToolOverlayItem*>(*it);
        // A handle that is both selected and highlighted counts as selected, the same precedence
        // as in getActiveIcon().
        if (item->isSelected())
            selected = item;
        else if (item->isHighlighted())
            highlighted = item;
        else
            item->draw(painter);
    }
    if (highlighted)
        highlighted->draw(painter);
    if (selected)
        selected->draw(painter);
}

void ToolOverlayScene::addToolItem(ToolOverlayItem* item)
{
    addItem(item);
    connect(item, &ToolOverlayItem::selectionChanged, this, &OverlayScene::sceneUpdated);
    connect(item, &ToolOverlayItem::highlightingChanged, this, &OverlayScene::sceneUpdated);
}

void ToolOverlayScene::removeToolItem(ToolOverlayItem* item)
{
    // Drops the connections made in addToolItem(); if they stayed, adding the item again would
    // report each change twice.
    QObject::disconnect(item, nullptr, this, nullptr);
    removeItem(item);
}

} // namespace Overlay
} // namespace ViewPanes
