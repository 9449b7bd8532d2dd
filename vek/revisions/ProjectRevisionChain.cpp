/*
 * Collects a line of revisions by walking parent ids back from the last one and putting each
 * revision found at the front.
 */
#include "vek/revisions/ProjectRevisionChain.h"

#include "vek/revisions/ProjectRevisionStore.h"

#include <stdexcept>

namespace vek {

ProjectRevisionChain::ProjectRevisionChain(const ProjectRevision& i_revision) : m_revisions{i_revision} {}

ProjectRevisionChain::ProjectRevisionChain(const ProjectRevision& i_first, const ProjectRevision& i_last)
    : m_revisions{i_last}
{
    if (i_first.GetSource() != i_last.GetSource()) {
        throw std::invalid_argument("i_first must originate from the same revision store as i_last");
    }
    if (i_first == i_last) {
        return;
    }
    vek::optional<ProjectRevisionId> current = i_last.GetParentId();
    // For A to D over A, B, C, D the deque grows from D to C D to B C D; the walk stops at A's id,
    // and i_first is added below without loading.
    while (current && *current != i_first.GetId()) {
        ProjectRevision revision = i_last.GetSource()->GetRevisionById(*current);
        current = revision.GetParentId();
        m_revisions.push_front(std::move(revision));
    }
    if (!current) {
        throw std::invalid_argument("first revision is a not an ancestor of last revision");
    }
    m_revisions.push_front(i_first);
}

} // namespace vek
