#pragma once

#include "vek/revisions/RevisionStream/IRevisionStreamHandler.h"

#include "VekRevisionsExport.h"

#include <istream>

namespace vek::revisionstream {

// Reads a whole revision stream, verifying each record's id before the handler sees it, and calls the
// handler once per record in stream order. A handler that answers false stops reading; that is no error.
// Damaged or truncated input throws std::runtime_error; records already handled stay in effect.
VEKREVISIONS_EXPORT void Read(std::istream& io_stream, IRevisionStreamHandler& io_handler);

} // namespace vek::revisionstream
