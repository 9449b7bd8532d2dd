#pragma once

#include "ViewPanes/View3d/View3dOrdinaryTool.h"
#include "ViewPanesExport.h"

#include <QPoint>

namespace ViewPanes {
namespace View3d {

// Turns the camera by dragging.
// Threads: UI thread.
class VIEWPANES_EXPORT View3dRotationTool : public View3dOrdinaryTool
{
    Q_OBJECT

public:
    explicit View3dRotationTool(View3dController& controller);
    ~View3dRotationTool() override;

    bool onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override;
};

} // namespace View3d
} // namespace ViewPanes
