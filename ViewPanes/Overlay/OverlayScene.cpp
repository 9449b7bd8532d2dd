/*
 * Keeps a list of items sorted closest first, which drawing and picking rely on. Each item gets
 * the scene's transform provider before it is placed, and its change signals are forwarded as
 * sceneUpdated until it is removed. Pointers are stored without ownership.
 */
#include "ViewPanes/Overlay/OverlayScene.h"

#include "ViewPanes/Overlay/OverlayItem.h"

#include <algorithm>

namespace ViewPanes {
namespace Overlay {
namespace {

bool compareItems(const OverlayItem* first, const OverlayItem* second)
{
    return first->isCloserToScreenThan(*second);
}

} // namespace

OverlayScene::OverlayScene() = default;
OverlayScene::~OverlayScene() = default;

void OverlayScene::addItem(OverlayItem* item)
{
    // Set before the search, so the item is compared under the scene's provider.
    item->setViewTransformProvider(m_viewTransformProvider);
    // Among equal items the newest comes last.
    const auto position = std::upper_bound(m_items.begin(), m_items.end(), item, compareItems);
    // With priorities 3, 2, 2, 0 and equal z orders, a new 2 goes in at index 3, before the 0.
    m_items.insert(position, item);
    connect(item, &OverlayItem::visibilityChanged, this, &OverlayScene::sceneUpdated);
    connect(item, &OverlayItem::presentationChanged, this, &OverlayScene::sceneUpdated);
    connect(item, &OverlayItem::addedToHighlightGroup, this, &OverlayScene::sceneUpdated);
    connect(item, &OverlayItem::removedFromHighlightGroup, this, &OverlayScene::sceneUpdated);
    emit sceneUpdated();
}

void OverlayScene::removeItem(OverlayItem* item)
{
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found == m_items.end())
        return;
    m_items.erase(found);
    // Ends the forwarding, so a removed item no longer updates this scene.
    QObject::disconnect(item, nullptr, this, nullptr);
    emit sceneUpdated();
}

OverlayItem* OverlayScene::pick(const QPointF& point) const
{
    for (OverlayItem* item : m_items) {
        // Visibility is not checked here; isPicked alone decides.
        if (item->isPicked(point))
            return item;
    }
    return nullptr;
}

void OverlayScene::setViewTransformProvider(TransformProvider provider)
{
    if (provider == m_viewTransformProvider)
        return;
    m_viewTransformProvider = provider;
    // All items switch before the sort, so no comparison mixes two providers. The signals follow
    // it, and listeners see the new order.
    for (OverlayItem* item : m_items)
        item->setViewTransformProvider(provider);
    // Unstable: equal items may change places, as they always did.
    std::sort(m_items.begin(), m_items.end(), compareItems);
    emit viewTransformProviderChanged(provider);
    emit sceneUpdated();
}

} // namespace Overlay
} // namespace ViewPanes
