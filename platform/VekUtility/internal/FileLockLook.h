#pragma once

#include "VekUtilityExport.h"

#include <functional>

namespace vek::internal {

// For tests: a function that FileLock::TryLock runs on this thread between its look at the name and the opening of the
// file there, the moment to put another file at the name; empty for none. It stays until replaced.
VEKUTILITY_EXPORT void SetFileLockAfterLook(std::function<void()> i_afterLook);

} // namespace vek::internal
