#pragma once

#include <string>

namespace SamplePlanning {

// The scans of the sample: one phantom, sampled finely for the application, coarsely for fast tests and at a
// clinical scan's size for the memory benchmarks.
enum class SampleSize
{
    Small,
    Default,
    Large,
};

// The voxel grid of the sample's scan. All sizes cover the same 120 × 120 × 60 mm block, whose corner is the
// model origin: pixel (column, row) of slice k is centred at ((column + ½) · pixel size, (row + ½) · pixel size,
// table position of k).
struct ScanGrid
{
    int columns = 0;
    int rows = 0;
    int slices = 0;
    // Millimetres, across columns and rows alike.
    double pixelSize = 0.0;
    double sliceSpacing = 0.0;

    double columnX(int column) const { return (column + 0.5) * pixelSize; }
    double rowY(int row) const { return (row + 0.5) * pixelSize; }
    double tablePosition(int slice) const { return (slice + 0.5) * sliceSpacing; }
};

ScanGrid scanGrid(SampleSize size);

// "small", "default" and "large"; false for any other text.
bool parseSampleSize(const std::string& text, SampleSize& size);
const char* toString(SampleSize size);

} // namespace SamplePlanning
