/*
 * Holds the state scenes need from an item: priority, visibility, highlight groups and the
 * transform provider. Setters that change what is seen emit a signal only on a real change, and a
 * scene turns these into its own update signal.
 */
#include "ViewPanes/Overlay/OverlayItem.h"

#include <algorithm>

namespace ViewPanes {
namespace Overlay {

OverlayItem::OverlayItem() = default;
OverlayItem::~OverlayItem() = default;

bool OverlayItem::isItemDrawable()
{
    return true;
}

bool OverlayItem::isCloserToScreenThan(const OverlayItem& other) const
{
    // Priority decides first: High with z order 1 is closer than Low with z order 100. Equal items
    // answer false both ways, as sorting requires.
    if (m_priority != other.m_priority)
        return m_priority > other.m_priority;
    return getZOrder() > other.getZOrder();
}

void OverlayItem::setViewTransformProvider(TransformProvider provider)
{
    m_viewTransformProvider = std::move(provider);
}

void OverlayItem::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibilityChanged(visible);
}

bool OverlayItem::isDrawable()
{
    if (m_drawableGroupProvider) {
        // Members are asked isItemDrawable, not isDrawable: an implant and its abutment name each
        // other, and isDrawable would recurse without end.
        for (OverlayItem* member : m_drawableGroupProvider(*this)) {
            if (member && member->isItemDrawable())
                return true;
        }
    }
    return isItemDrawable();
}

void OverlayItem::addToHighlightGroup(HighlightGroup group)
{
    if (std::find(m_highlightGroups.begin(), m_highlightGroups.end(), group) != m_highlightGroups.end())
        return;
    m_highlightGroups.push_back(group);
    emit addedToHighlightGroup(group);
}

void OverlayItem::removeFromHighlightGroup(HighlightGroup group)
{
    const auto found = std::find(m_highlightGroups.begin(), m_highlightGroups.end(), group);
    if (found == m_highlightGroups.end())
        return;
    // The order of the rest is kept, so the group added before shows again.
    m_highlightGroups.erase(found);
    emit removedFromHighlightGroup(group);
}

} // namespace Overlay
} // namespace ViewPanes
