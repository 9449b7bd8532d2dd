#pragma once

#include "VekSlicingExport.h"

namespace vek {

// How many threads compute one slice image at most, and how many worker threads all slice images being
// computed at once may use together, beyond the threads that asked for them. The default is the
// hardware's thread count; 0 restores it. Tests set it so that row splits do not depend on the machine.
// Threads: may be called from any thread; computations already running keep the count they started with.
VEKSLICING_EXPORT void SetSliceThreadCount(unsigned i_count);
VEKSLICING_EXPORT unsigned GetSliceThreadCount();

} // namespace vek
