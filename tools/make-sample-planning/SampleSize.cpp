/*
 * Ties each size to its voxel grid and to the word used for it on the command line. The words
 * parseSampleSize accepts are those toString returns, so both change together.
 */
#include "tools/make-sample-planning/SampleSize.h"

namespace SamplePlanning {

// Columns times pixel size must stay 120 mm and slices times spacing 60 mm: 64 · 1.875 and 40 ·
// 1.5 for the small grid, 400 · 0.3 and 200 · 0.3 for the default.
ScanGrid scanGrid(SampleSize size)
{
    ScanGrid grid;
    if (size == SampleSize::Small) {
        grid.columns = 64;
        grid.rows = 64;
        grid.slices = 40;
        grid.pixelSize = 120.0 / 64.0;
        grid.sliceSpacing = 1.5;
    } else if (size == SampleSize::Large) {
        grid.columns = 640;
        grid.rows = 640;
        grid.slices = 480;
        grid.pixelSize = 120.0 / 640.0;
        grid.sliceSpacing = 60.0 / 480.0;
    } else {
        grid.columns = 400;
        grid.rows = 400;
        grid.slices = 200;
        grid.pixelSize = 0.3;
        grid.sliceSpacing = 0.3;
    }
    return grid;
}

bool parseSampleSize(const std::string& text, SampleSize& size)
{
    if (text == "small") {
        size = SampleSize::Small;
        return true;
    }
    if (text == "default") {
        size = SampleSize::Default;
        return true;
    }
    if (text == "large") {
        size = SampleSize::Large;
        return true;
    }
    // size keeps the value the caller gave it.
    return false;
}

const char* toString(SampleSize size)
{
    switch (size) {
    case SampleSize::Small:
        return "small";
    case SampleSize::Large:
        return "large";
    case SampleSize::Default:
        break;
    }
    return "default";
}

} // namespace SamplePlanning
