#pragma once

#include "vek/revisions/FragmentIndex.h"
#include "vek/revisions/FragmentStore.h"
#include "vek/revisions/HashBasedObjectId.h"
#include "vek/revisions/ProjectRevision.h"

#include "VekRevisionsExport.h"

#include <memory>

namespace vek {

// The revisions of a project over its fragment store. Always owned by a shared pointer: revisions keep their
// store alive. The empty revision (NullRevisionId) is always present without being stored.
// Threads: see the implementation; reads may run concurrently where the fragment store allows.
class VEKREVISIONS_EXPORT ProjectRevisionStore : public std::enable_shared_from_this<ProjectRevisionStore>
{
public:
    virtual ~ProjectRevisionStore();

    ProjectRevisionStore(const ProjectRevisionStore&) = delete;
    ProjectRevisionStore& operator=(const ProjectRevisionStore&) = delete;

    // The parent must come from this very store, else std::invalid_argument.
    ProjectRevision AddRevision(FragmentIndex i_index, const ProjectRevision& i_parent);
    ProjectRevision GetRevisionById(const ProjectRevisionId& i_id) const;
    bool HasRevisionWithId(const ProjectRevisionId& i_id) const;
    const std::shared_ptr<FragmentStore>& GetFragments() const { return m_fragments; }

protected:
    // A null store throws std::invalid_argument.
    explicit ProjectRevisionStore(std::shared_ptr<FragmentStore> ip_fragments);

    // A revision of this store that is not stored.
    ProjectRevision CreateRevision(FragmentIndex i_index, const ProjectRevisionId& i_parentId) const;

    virtual ProjectRevision AddRevision_(FragmentIndex i_index, const ProjectRevision& i_parent) = 0;
    virtual ProjectRevision GetRevisionById_(const ProjectRevisionId& i_id) const = 0;
    virtual bool HasRevisionWithId_(const ProjectRevisionId& i_id) const = 0;

private:
    std::shared_ptr<FragmentStore> m_fragments;
};

} // namespace vek
