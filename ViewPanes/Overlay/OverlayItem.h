#pragma once

#include "ViewPanesExport.h"

#include "ViewPanes/Overlay/HighlightGroupDescription.h"
#include "ViewPanes/Overlay/TransformProvider.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace ViewPanes {
namespace Overlay {

// Something a view paints over its rendered image: a cut outline, a measurement, a tool handle. Items are
// described in model coordinates and painted through the transform provider their scene hands them. Scenes
// order items by isCloserToScreenThan: higher priority first, then larger z order.
// Threads: UI thread.
class VIEWPANES_EXPORT OverlayItem : public QObject
{
    Q_OBJECT

public:
    enum Priority
    {
        Low = 0,
        Medium = 1,
        High = 2,
        Top = 3
    };
    Q_ENUM(Priority)

    // The items whose drawability this item shares (an implant with its abutment, for example).
    using DrawableGroupProvider = std::function<std::vector<OverlayItem*>(const OverlayItem&)>;
    using HighlightGroup = std::shared_ptr<HighlightGroupDescription>;

    OverlayItem();
    ~OverlayItem() override;

    // Hit test in view coordinates.
    virtual bool isPicked(const QPointF& point) = 0;
    // Whether the item itself has something to show in the current view.
    virtual bool isItemDrawable();
    virtual void draw(QPainter& painter) = 0;
    virtual bool isCloserToScreenThan(const OverlayItem& other) const;
    // Depth key: larger is closer.
    virtual double getZOrder() const = 0;
    // Overrides also drop what they computed with the old provider.
    virtual void setViewTransformProvider(TransformProvider provider);
    // Emits visibilityChanged only when the value changes.
    virtual void setVisible(bool visible);

    // No signal, no re-sorting of scenes: set it before the item enters a scene.
    void setPriority(Priority priority) { m_priority = priority; }
    Priority getPriority() const { return m_priority; }

    void setDrawableGroupProvider(const DrawableGroupProvider& provider) { m_drawableGroupProvider = provider; }
    const DrawableGroupProvider& getDrawableGroupProvider() const { return m_drawableGroupProvider; }
    // True when some item of the drawable group, or this item, is item-drawable.
    bool isDrawable();

    TransformProvider getViewTransformProvider() const { return m_viewTransformProvider; }
    bool isVisible() const { return m_visible; }

    // Each group at most once (by pointer); the signals are emitted only on a change.
    void addToHighlightGroup(HighlightGroup group);
    void removeFromHighlightGroup(HighlightGroup group);
    const std::vector<HighlightGroup>& getHighlightGroups() const { return m_highlightGroups; }

signals:
    void visibilityChanged(bool is_visible);
    // The item's look changed (emitted by specialisations).
    void presentationChanged();
    void addedToHighlightGroup(std::shared_ptr<ViewPanes::Overlay::HighlightGroupDescription> group);
    void removedFromHighlightGroup(std::shared_ptr<ViewPanes::Overlay::HighlightGroupDescription> group);

private:
    TransformProvider m_viewTransformProvider;
    Priority m_priority = Low;
    bool m_visible = true;
    DrawableGroupProvider m_drawableGroupProvider;
    std::vector<HighlightGroup> m_highlightGroups;
};

} // namespace Overlay
} // namespace ViewPanes
