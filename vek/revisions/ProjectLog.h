#pragma once

#include "vek/revisions/FragmentIndex.h"
#include "vek/revisions/FragmentStore.h"
#include "vek/revisions/ProjectRevision.h"
#include "vek/revisions/ProjectRevisionStore.h"

#include "VekRevisionsExport.h"

#include <memory>

namespace vek {

// The line of revisions of a project with its head, kept in the fragment store property "HEAD".
// Threads: one thread at a time.
class VEKREVISIONS_EXPORT ProjectLog
{
public:
    // Throws std::logic_error when the store has no head yet.
    static ProjectLog Open(std::shared_ptr<ProjectRevisionStore> ip_revisions);
    // A store without head gets the empty revision as head.
    static ProjectLog OpenOrCreate(std::shared_ptr<ProjectRevisionStore> ip_revisions);

    // A log over a head known to the caller; verifies and writes nothing.
    ProjectLog(ProjectRevision i_head, std::shared_ptr<ProjectRevisionStore> ip_revisions);

    // Adds a revision on top of the head and makes it the head.
    ProjectRevision Commit(FragmentIndex i_index);
    // Moves the head to a descendant of the head; false, changing nothing, for any other revision.
    bool UpdateHead(const ProjectRevision& i_revision);

    const ProjectRevision& GetHead() const { return m_head; }
    const std::shared_ptr<ProjectRevisionStore>& GetRevisions() const { return m_revisions; }
    const std::shared_ptr<FragmentStore>& GetFragments() const { return m_revisions->GetFragments(); }

private:
    ProjectRevision m_head;
    std::shared_ptr<ProjectRevisionStore> m_revisions;
};

} // namespace vek
