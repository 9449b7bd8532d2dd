#pragma once

#include "ViewPanes/View2d/View2dController.h"
#include "ViewPanesExport.h"

#include <memory>

namespace ViewPanes {
namespace View2d {

// The cross-sectional pane: slices across the panoramic curve, one per position along it.
// Threads: UI thread.
class VIEWPANES_EXPORT CrossSectionalViewController : public View2dController
{
    Q_OBJECT

public:
    // The controller of the opened document; empty when it has no scan or no visible panoramic curve, or when the
    // slice set cannot be built (logged as an error).
    static std::unique_ptr<CrossSectionalViewController> create();

    CrossSectionalViewController();
    ~CrossSectionalViewController() override;

    // The slice nearest the implant's position along the curve while that is known, else the geometric search.
    int findNearestSliceToImplant(double positionOnCurve, const vek::Point<double, 3>& platformPoint) override;
};

} // namespace View2d
} // namespace ViewPanes
