#include "tools/make-sample-planning/SampleSize.h"

namespace SamplePlanning {

ScanGrid scanGrid(SampleSize size)
{
    ScanGrid grid;
    if (size == SampleSize::Small) {
        grid.columns = 64;
        grid.rows = 64;
        grid.slices = 40;
        grid.pixelSize = 120.0 / 64.0;
        grid.sliceSpacing = 1.5;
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
    return false;
}

const char* toString(SampleSize size)
{
    return size == SampleSize::Small ? "small" : "default";
}

} // namespace SamplePlanning
