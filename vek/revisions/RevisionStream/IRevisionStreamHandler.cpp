/*
 * Supplies callbacks that ignore their record and read on, so a handler overrides just what it
 * needs; the pure virtual destructor still needs a body because derived destructors call it.
 */
#include "vek/revisions/RevisionStream/IRevisionStreamHandler.h"

namespace vek::revisionstream {

IRevisionStreamHandler::~IRevisionStreamHandler() = default;

bool IRevisionStreamHandler::HandleBaseRevision(const ProjectRevisionId&)
{
    return true;
}

bool IRevisionStreamHandler::HandleRevision(const ProjectRevisionId&, ProjectRevisionInfo)
{
    return true;
}

bool IRevisionStreamHandler::HandleFragment(const FragmentId&, const FragmentInfo&, std::istream&)
{
    return true;
}

} // namespace vek::revisionstream
