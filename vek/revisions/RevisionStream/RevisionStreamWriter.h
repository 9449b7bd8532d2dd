#pragma once

#include "vek/revisions/FragmentInfo.h"
#include "vek/revisions/HashBasedObjectId.h"
#include "vek/revisions/ProjectRevisionInfo.h"

#include "VekRevisionsExport.h"

#include <cstdint>
#include <istream>
#include <ostream>

// Writers of a revision stream: the magic "VRS\0", then base revision, revision and fragment records.
namespace vek::revisionstream {

// Revision documents above this size are refused on both sides as corrupt.
constexpr std::uint32_t MaximumRevisionDocumentLength = 64u * 1024u * 1024u;

VEKREVISIONS_EXPORT void WriteHeader(std::ostream& io_stream);
VEKREVISIONS_EXPORT void WriteBaseRevision(std::ostream& io_stream, const ProjectRevisionId& i_id);
// Writes i_id unchanged, without comparing it with the info.
VEKREVISIONS_EXPORT void WriteRevision(std::ostream& io_stream, const ProjectRevisionId& i_id,
                                       const ProjectRevisionInfo& i_info);
// Copies the content to its end; content that does not match the info's hash or length throws after it was
// written, and the output must then be discarded.
VEKREVISIONS_EXPORT void WriteFragment(std::ostream& io_stream, const FragmentId& i_id, const FragmentInfo& i_info,
                                       std::istream& io_content);

} // namespace vek::revisionstream
