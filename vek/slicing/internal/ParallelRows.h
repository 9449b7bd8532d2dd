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

// Computes i_rows rows in contiguous blocks: the calling thread takes the first block, each further block
// runs at once on a worker thread of its own; workers stay alive between calls. Waits for every thread; the first exception in block order
// is rethrown after all have finished. Threads beyond the slice thread count in use by other computations
// are not started: their rows go to fewer, larger blocks.
VEKSLICING_EXPORT void ComputeRowsInParallel(unsigned long i_rows,
                                             std::function<void(unsigned long, unsigned long)> const& i_compute_rows);

} // namespace internal
} // namespace vek
