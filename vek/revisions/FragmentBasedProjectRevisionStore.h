#pragma once

#include "vek/revisions/ProjectRevisionStore.h"

#include "VekRevisionsExport.h"

#include <memory>

namespace vek {

// Keeps each revision document as a "text/xml" fragment whose id is the revision id, in the same fragment
// store as the project's content. Marks its store with _VEK_PROJECT_REVISION_FORMAT "FragmentBased:1".
// Threads: as its fragment store.
class VEKREVISIONS_EXPORT FragmentBasedProjectRevisionStore : public ProjectRevisionStore
{
public:
    // Throws IncompatibleProjectRevisionFormatException for a store of another revision format.
    static std::shared_ptr<FragmentBasedProjectRevisionStore> Create(std::shared_ptr<FragmentStore> ip_fragments);

    explicit FragmentBasedProjectRevisionStore(std::shared_ptr<FragmentStore> ip_fragments);

protected:
    ProjectRevision AddRevision_(FragmentIndex i_index, const ProjectRevision& i_parent) override;
    // A stored document whose content does not give the requested id is refused as corrupt, so a damaged
    // store can never send a history walk round in circles.
    ProjectRevision GetRevisionById_(const ProjectRevisionId& i_id) const override;
    bool HasRevisionWithId_(const ProjectRevisionId& i_id) const override;
};

} // namespace vek
