#pragma once

#include "ViewPanesExport.h"

namespace ViewPanes {

// The view settings of the panes, in the settings group "ViewPanes"; every function reads the store anew and
// takes its default from the caller.
// Threads: UI thread.
class VIEWPANES_EXPORT Settings
{
public:
    // "MinimumZoom" and "MaximumZoom", read at single precision. A stored value that is not a finite number
    // above 0 would make the view transform singular: the default is returned instead, with a warning.
    static double getMinimumZoom(double defaultValue);
    static double getMaximumZoom(double defaultValue);
    // "2dInterpolation": whether slice pictures are drawn smoothly.
    static bool is2dInterpolationEnabled(bool defaultValue);
};

} // namespace ViewPanes
