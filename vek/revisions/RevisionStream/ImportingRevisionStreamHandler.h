#pragma once

#include "vek/revisions/ProjectRevision.h"
#include "vek/revisions/ProjectRevisionStore.h"
#include "vek/revisions/RevisionStream/IRevisionStreamHandler.h"

#include "VekRevisionsExport.h"
#include "VekUtility/Optional.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace vek::revisionstream {

// Adds the records of one revision stream to a revision store: fragments it lacks (content checked against
// the record's length and hash before baking) and revisions on top of parents it knows. Stops at the first
// base revision the store lacks. Serves one stream.
class VEKREVISIONS_EXPORT ImportingRevisionStreamHandler : public IRevisionStreamHandler
{
public:
    // A null store throws std::invalid_argument.
    explicit ImportingRevisionStreamHandler(std::shared_ptr<ProjectRevisionStore> ip_target);

    bool HandleBaseRevision(const ProjectRevisionId& i_id) override;
    bool HandleRevision(const ProjectRevisionId& i_id, ProjectRevisionInfo i_info) override;
    bool HandleFragment(const FragmentId& i_id, const FragmentInfo& i_info, std::istream& io_content) override;

    const std::vector<ProjectRevision>& GetImportedRevisions() const { return m_importedRevisions; }
    const std::vector<ProjectRevisionId>& GetSkippedRevisionIds() const { return m_skippedRevisionIds; }
    const std::unordered_set<FragmentId>& GetImportedFragmentIds() const { return m_importedFragmentIds; }
    const std::unordered_set<FragmentId>& GetSkippedFragmentIds() const { return m_skippedFragmentIds; }
    const vek::optional<ProjectRevisionId>& GetMissingBaseRevisionId() const { return m_missingBaseRevisionId; }
    const std::shared_ptr<ProjectRevisionStore>& GetTarget() const { return m_target; }

private:
    std::shared_ptr<ProjectRevisionStore> m_target;
    std::unordered_set<ProjectRevisionId> m_knownIds;
    std::vector<ProjectRevision> m_importedRevisions;
    std::vector<ProjectRevisionId> m_skippedRevisionIds;
    std::unordered_set<FragmentId> m_importedFragmentIds;
    std::unordered_set<FragmentId> m_skippedFragmentIds;
    vek::optional<ProjectRevisionId> m_missingBaseRevisionId;
};

} // namespace vek::revisionstream
