#pragma once

#include "VekGfxExport.h"

namespace vek {

// Logs every GL error already pending at WARNING, naming the operation about to run, so that only the
// operation's own call decides its success. Bounded: a lost context can report errors forever.
VEKGFX_EXPORT void DrainPendingGLErrors(char const* ip_operation);

} // namespace vek
