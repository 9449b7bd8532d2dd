#pragma once

#include "ViewPanes/ViewSelectionTool.h"
#include "ViewPanesExport.h"

namespace ViewPanes {
namespace View2d {

class View2dController;

// The click-to-select tool of a slice pane.
// Threads: UI thread.
class VIEWPANES_EXPORT View2dSelectionTool : public ViewSelectionTool
{
    Q_OBJECT

public:
    explicit View2dSelectionTool(View2dController& controller);
    ~View2dSelectionTool() override;
};

} // namespace View2d
} // namespace ViewPanes
