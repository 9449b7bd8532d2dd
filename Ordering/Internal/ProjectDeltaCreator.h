#pragma once

#include "OrderingExport.h"

#include <QString>

namespace Ordering {
namespace Internal {

// Writes the revisions saved into the working copy since the original was downloaded as a revision stream,
// compressed and then encrypted with the project store key, into the delta file (created or overwritten).
// True only when the whole stream reached the file; false after a failure, which is logged. Neither project file
// is written. Throws nothing. Threads: any one thread; it blocks until the file is written and closed.
ORDERING_EXPORT bool createProjectDelta(const QString& projectFilePath, const QString& originalProjectFilePath,
                                        const QString& projectDeltaFilePath);

} // namespace Internal
} // namespace Ordering
