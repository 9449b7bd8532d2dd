#pragma once

#include "ViewPanes/Overlay/OverlayScene.h"

#include <memory>

namespace Model {
namespace Dom {
class Object;
}
} // namespace Model

namespace ViewPanes {
namespace Overlay {

class ObjectOverlayItem;

// The scene of the model objects' presenters. Drawing paints each visible item's latest highlight under the item,
// and shows the wait cursor for a frame when asked to (a new view or slice may take long to outline).
// Threads: UI thread.
class VIEWPANES_EXPORT ObjectOverlayScene : public OverlayScene
{
    Q_OBJECT

public:
    ObjectOverlayScene();
    ~ObjectOverlayScene() override;

    void draw(QPainter& painter) override;

    // The first item presenting the object (the same object, by pointer); null when none does.
    ObjectOverlayItem* findObjectItem(std::shared_ptr<Model::Dom::Object> object) const;
    void requestWaitCursorForNextFrame() { m_waitCursorRequested = true; }
    bool isWaitCursorRequested() const { return m_waitCursorRequested; }

public slots:
    void addObjectItem(ViewPanes::Overlay::ObjectOverlayItem* item);
    void removeObjectItem(ViewPanes::Overlay::ObjectOverlayItem* item);

private:
    bool m_waitCursorRequested = false;
};

} // namespace Overlay
} // namespace ViewPanes
