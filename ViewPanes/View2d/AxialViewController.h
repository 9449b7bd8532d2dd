#pragma once

#include "ViewPanes/View2d/View2dController.h"
#include "ViewPanesExport.h"

#include <memory>

namespace ViewPanes {
namespace View2d {

// The axial pane: horizontal slices through the scan stacked along z; in a maxilla the picture rows run from the
// far side in y (a reversed set).
// Threads: UI thread.
class VIEWPANES_EXPORT AxialViewController : public View2dController
{
    Q_OBJECT

public:
    // The controller of the opened document; empty when it has no scan, or when the slice set cannot be built
    // (logged as an error).
    static std::unique_ptr<AxialViewController> create();

    AxialViewController();
    ~AxialViewController() override;

    // By the height of the slices alone.
    int findNearestSlice(const vek::Point<double, 3>& point) override;
    using View2dController::findNearestSlice;
};

} // namespace View2d
} // namespace ViewPanes
