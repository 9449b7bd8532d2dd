#pragma once

#include "ViewPanesExport.h"

#include "ViewPanes/Overlay/TransformProvider.h"

#include <QObject>
#include <QPointF>

#include <vector>

class QPainter;

namespace ViewPanes {
namespace Overlay {

class OverlayItem;

// An ordered collection of overlay items, closest to the screen first: painted from the far end, so the closest
// item is painted last, and picked from the near end. Items are sorted when they enter and when the scene gets a
// new transform provider, not when their priority or z order changes later. The scene does not own its items:
// whoever destroys an item removes it first.
// Threads: UI thread.
class VIEWPANES_EXPORT OverlayScene : public QObject
{
    Q_OBJECT

public:
    OverlayScene();
    ~OverlayScene() override;

    virtual void draw(QPainter& painter) = 0;

    // Hands the item the scene's provider and inserts it after every item it is not closer than.
    void addItem(OverlayItem* item);
    // An item not in the scene changes nothing and emits nothing.
    void removeItem(OverlayItem* item);
    // The first item, closest first, that accepts the point; null when none does.
    OverlayItem* pick(const QPointF& point) const;

    // An equal provider changes nothing; otherwise every item gets it, then the items are sorted again.
    void setViewTransformProvider(TransformProvider provider);
    TransformProvider getViewTransformProvider() const { return m_viewTransformProvider; }
    const std::vector<OverlayItem*>& getItems() const { return m_items; }

signals:
    void sceneUpdated();
    void viewTransformProviderChanged(ViewPanes::Overlay::TransformProvider new_transform_provider);

private:
    std::vector<OverlayItem*> m_items;
    TransformProvider m_viewTransformProvider;
};

} // namespace Overlay
} // namespace ViewPanes
