#pragma once

#include "ViewPanes/Overlay/OverlayScene.h"

namespace ViewPanes {
namespace Overlay {

class ToolOverlayItem;

// The handles of a view's editing tools, drawn above the object scene: a selected handle on top, a highlighted
// one just below it. Only one handle of each state is drawn (the one nearest the front); hidden handles are
// drawn too and only passed over by picking.
// Threads: UI thread.
class VIEWPANES_EXPORT ToolOverlayScene : public OverlayScene
{
    Q_OBJECT

public:
    ToolOverlayScene();
    ~ToolOverlayScene() override;

    void draw(QPainter& painter) override;

    void addToolItem(ToolOverlayItem* item);
    void removeToolItem(ToolOverlayItem* item);
};

} // namespace Overlay
} // namespace ViewPanes
