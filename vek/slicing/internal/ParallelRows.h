#pragma once

#include "VekSlicingExport.h"

#include <functional>
#include <utility>
#include <vector>

namespace vek {
namespace internal {

// The first row and the row count of each thread's block: the calling thread's block first, then one per
// worker in the order the workers start.
VEKSLICING_EXPORT std::vector<std::pair<unsigned long, unsigned long>> SplitRows(unsigned long i_rows,
                                                                                 unsigned long i_threads);

// Computes i_rows rows in contiguous blocks split as SplitRows does: the calling thread takes the first block;
// the others go, in block order, to whichever of the calling thread and the woken workers is free first, each
// block to one thread. Workers stay alive between calls. Returns once every block has finished and no worker
// touches the call any more; the first exception in block order is rethrown then. Threads beyond the slice
// thread count in use by other computations are not used, nor blocks of fewer than i_min_rows_per_block rows
// (a cap for cheap rows, whose blocks would cost less than waking a worker): their rows go to fewer, larger
// blocks.
VEKSLICING_EXPORT void ComputeRowsInParallel(unsigned long i_rows,
                                             std::function<void(unsigned long, unsigned long)> const& i_compute_rows,
                                             unsigned long i_min_rows_per_block = 1);

} // namespace internal
} // namespace vek
