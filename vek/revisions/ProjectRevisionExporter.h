#pragma once

#include "vek/revisions/FragmentStore.h"
#include "vek/revisions/HashBasedObjectId.h"
#include "vek/revisions/ProjectRevision.h"
#include "vek/revisions/ProjectRevisionChain.h"

#include "VekRevisionsExport.h"

#include <memory>
#include <ostream>
#include <unordered_set>
#include <vector>

namespace vek {

// Writes the revisions a receiver lacks, with every fragment it cannot have yet, on top of base revisions
// the receiver holds. Export can run any number of times. Threads: one at a time.
class VEKREVISIONS_EXPORT ProjectRevisionExporter
{
public:
    // Result codes of Export.
    static constexpr int Success = 0;
    static constexpr int StreamFailed = 1;
    static constexpr int FragmentMissing = 2;

    // A null store throws std::invalid_argument.
    explicit ProjectRevisionExporter(std::shared_ptr<const FragmentStore> ip_fragment_source);
    ProjectRevisionExporter(ProjectRevisionExporter&& io_other);
    ProjectRevisionExporter& operator=(ProjectRevisionExporter&& io_other);

    void AddBaseRevisions(const ProjectRevisionChain& i_chain);
    // The chain's first revision, or its parent, must be known already, else std::invalid_argument.
    void AddRevisions(const ProjectRevisionChain& i_chain);

    int Export(std::ostream& io_stream) const;

    const std::shared_ptr<const FragmentStore>& GetFragmentSource() const { return m_fragmentSource; }

private:
    void Reset();

    std::shared_ptr<const FragmentStore> m_fragmentSource;
    std::unordered_set<ProjectRevisionId> m_baseIds;
    std::vector<ProjectRevision> m_baseRevisions;
    std::unordered_set<ProjectRevisionId> m_knownIds;
    std::vector<ProjectRevision> m_revisions;
};

} // namespace vek
