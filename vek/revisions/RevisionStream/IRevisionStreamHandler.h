#pragma once

#include "vek/revisions/FragmentInfo.h"
#include "vek/revisions/HashBasedObjectId.h"
#include "vek/revisions/ProjectRevisionInfo.h"

#include "VekRevisionsExport.h"

#include <istream>

namespace vek::revisionstream {

// Receives the records of a revision stream in stream order; each callback answers whether to read on.
// The defaults read on without doing anything.
class VEKREVISIONS_EXPORT IRevisionStreamHandler
{
public:
    virtual ~IRevisionStreamHandler() = 0;

    virtual bool HandleBaseRevision(const ProjectRevisionId& i_id);
    virtual bool HandleRevision(const ProjectRevisionId& i_id, ProjectRevisionInfo i_info);
    // The content stream delivers exactly the fragment's bytes; whatever the handler leaves is skipped.
    virtual bool HandleFragment(const FragmentId& i_id, const FragmentInfo& i_info, std::istream& io_content);
};

} // namespace vek::revisionstream
