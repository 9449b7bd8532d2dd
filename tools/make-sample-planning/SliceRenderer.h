#pragma once

#include "tools/make-sample-planning/Phantom.h"
#include "tools/make-sample-planning/SampleSize.h"

#include <cstdint>
#include <vector>

namespace SamplePlanning {

// Samples the phantom at the voxel centres of a scan grid, one axial slice at a time; what each column of the
// grid crosses is worked out once.
//
// Threads: immutable after construction; render may run on several threads at once.
class SliceRenderer
{
public:
    SliceRenderer(const Phantom& phantom, const ScanGrid& grid);

    // The 12-bit values of the slice, row by row (rows along y, columns along x).
    std::vector<std::uint16_t> render(int slice) const;

private:
    const Phantom& m_phantom;
    ScanGrid m_grid;
    std::vector<Phantom::Column> m_columns;
};

} // namespace SamplePlanning
