#pragma once

#include "vek/revisions/ProjectRevision.h"

#include "VekRevisionsExport.h"

#include <cstddef>
#include <deque>

namespace vek {

// The revisions from an ancestor to a descendant, oldest first; never empty.
class VEKREVISIONS_EXPORT ProjectRevisionChain
{
public:
    using const_iterator = std::deque<ProjectRevision>::const_iterator;

    explicit ProjectRevisionChain(const ProjectRevision& i_revision);
    // Both revisions must come from one store and i_first must be i_last or one of its ancestors, else
    // std::invalid_argument.
    ProjectRevisionChain(const ProjectRevision& i_first, const ProjectRevision& i_last);

    const ProjectRevision& GetFirst() const { return m_revisions.front(); }
    const ProjectRevision& GetLast() const { return m_revisions.back(); }
    const_iterator begin() const { return m_revisions.begin(); }
    const_iterator end() const { return m_revisions.end(); }
    std::size_t size() const { return m_revisions.size(); }

private:
    std::deque<ProjectRevision> m_revisions;
};

} // namespace vek
