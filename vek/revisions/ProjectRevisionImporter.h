#pragma once

#include "vek/revisions/ProjectRevision.h"
#include "vek/revisions/ProjectRevisionStore.h"

#include "VekRevisionsExport.h"

#include <istream>
#include <memory>
#include <vector>

namespace vek {

// Reads revision streams into a revision store, verifying every record. Never moves the target's head.
// Threads: one at a time.
class VEKREVISIONS_EXPORT ProjectRevisionImporter
{
public:
    // Result codes of Import.
    static constexpr int Success = 0;
    static constexpr int MalformedStream = 1;
    static constexpr int StreamFailed = 2;
    static constexpr int MissingBaseRevision = 3;

    // A null store throws std::invalid_argument.
    explicit ProjectRevisionImporter(std::shared_ptr<ProjectRevisionStore> ip_target);

    int Import(std::istream& io_stream);

    const std::vector<ProjectRevision>& GetImportedRevisions() const { return m_importedRevisions; }
    const std::shared_ptr<ProjectRevisionStore>& GetTarget() const { return m_target; }

private:
    std::shared_ptr<ProjectRevisionStore> m_target;
    std::vector<ProjectRevision> m_importedRevisions;
};

} // namespace vek
