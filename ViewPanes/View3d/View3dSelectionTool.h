#pragma once

#include "ViewPanes/ViewSelectionTool.h"
#include "ViewPanesExport.h"

namespace ViewPanes {
namespace View3d {

class View3dController;

// The 3D pane's click-to-select tool.
// Threads: UI thread.
class VIEWPANES_EXPORT View3dSelectionTool : public ViewSelectionTool
{
    Q_OBJECT

public:
    explicit View3dSelectionTool(View3dController& controller);
    ~View3dSelectionTool() override;
};

} // namespace View3d
} // namespace ViewPanes
