/*
 * Collects what a receiver has and what it lacks, then writes the difference as a revision stream.
 * Base revisions enter both m_baseIds and m_knownIds, new ones m_knownIds alone, so the known set
 * includes the base set. AddRevisions needs an anchor in the known set, so a base must be added
 * before the revisions that rest on it.
 */
#include "vek/revisions/ProjectRevisionExporter.h"

#include "vek/revisions/NullRevisionId.h"
#include "vek/revisions/RevisionStream/RevisionStreamWriter.h"

#include <stdexcept>

namespace vek {

ProjectRevisionExporter::ProjectRevisionExporter(std::shared_ptr<const FragmentStore> ip_fragment_source)
    : m_fragmentSource(std::move(ip_fragment_source))
{
    if (!m_fragmentSource) {
        throw std::invalid_argument("ip_fragment_source cannot be nullptr");
    }
    Reset();
}

ProjectRevisionExporter::ProjectRevisionExporter(ProjectRevisionExporter&& io_other)
    : m_fragmentSource(std::move(io_other.m_fragmentSource)), m_baseIds(std::move(io_other.m_baseIds)),
      m_baseRevisions(std::move(io_other.m_baseRevisions)), m_knownIds(std::move(io_other.m_knownIds)),
      m_revisions(std::move(io_other.m_revisions))
{
    // Moving may leave the source's sets in any state; Reset puts the empty revision's id back
    // into both.
    io_other.Reset();
}

ProjectRevisionExporter& ProjectRevisionExporter::operator=(ProjectRevisionExporter&& io_other)
{
    // Without this test a self-move would end in Reset and lose everything collected.
    if (this != &io_other) {
        m_fragmentSource = std::move(io_other.m_fragmentSource);
        m_baseIds = std::move(io_other.m_baseIds);
        m_baseRevisions = std::move(io_other.m_baseRevisions);
        m_knownIds = std::move(io_other.m_knownIds);
        m_revisions = std::move(io_other.m_revisions);
        io_other.Reset();
    }
    return *this;
}

void ProjectRevisionExporter::Reset()
{
    // The empty revision counts as a base from the start, so a project's first revision is
    // anchored by its parent. It is not in m_baseRevisions and gets no base record.
    m_baseIds = {NullRevisionId};
    m_baseRevisions.clear();
    m_knownIds = {NullRevisionId};
    m_revisions.clear();
}

void ProjectRevisionExporter::AddBaseRevisions(const ProjectRevisionChain& i_chain)
{
    for (const ProjectRevision& revision : i_chain) {
        if (m_baseIds.insert(revision.GetId()).second) {
            m_knownIds.insert(revision.GetId());
            m_baseRevisions.push_back(revision);
        }
    }
}

void ProjectRevisionExporter::AddRevisions(const ProjectRevisionChain& i_chain)
{
    const ProjectRevision& first = i_chain.GetFirst();
    // Only the first element needs an anchor, as each later one has its predecessor in the chain
    // as parent.
    const bool anchored =
        m_knownIds.count(first.GetId()) > 0 || (first.GetParentId() && m_knownIds.count(*first.GetParentId()) > 0);
    if (!anchored) {
        throw std::invalid_argument("First element of revision sequence or its parent must have been added already.");
    }
    for (const ProjectRevision& revision : i_chain) {
        if (m_knownIds.insert(revision.GetId()).second) {
            m_revisions.push_back(revision);
        }
    }
}

int ProjectRevisionExporter::Export(std::ostream& io_stream) const
{
    if (!io_stream.good()) {
        return StreamFailed;
    }
    try {
        revisionstream::WriteHeader(io_stream);
        // Holds the fragments the receiver has or gets. With a base of f1 and revisions R of f1,
        // f3 and S of f3, f4, the records after the base are f3, R, f4, S.
        std::unordered_set<FragmentId> delivered;
        for (const ProjectRevision& base : m_baseRevisions) {
            for (const auto& entry : base.GetIndex()) {
                delivered.insert(entry.second);
            }
            revisionstream::WriteBaseRevision(io_stream, base.GetId());
        }
        for (const ProjectRevision& revision : m_revisions) {
            // A revision may be added first and declared a base later. The empty revision, which
            // has no parent, is also skipped here, so the parent id can be dereferenced below.
            if (m_baseIds.count(revision.GetId()) > 0) {
                continue;
            }
            for (const auto& entry : revision.GetIndex()) {
                if (delivered.count(entry.second) > 0) {
                    continue;
                }
                if (!m_fragmentSource->HasFragmentWithId(entry.second)) {
                    return FragmentMissing;
                }
                const Fragment fragment = m_fragmentSource->GetFragmentById(entry.second);
                FragmentInputStream content = fragment.GetInputStream();
                revisionstream::WriteFragment(io_stream, fragment.GetId(), fragment.GetInfo(), content);
                delivered.insert(entry.second);
            }
            revisionstream::WriteRevision(io_stream, revision.GetId(),
                                          ProjectRevisionInfo(revision.GetIndex(), *revision.GetParentId()));
        }
    } catch (const std::runtime_error&) {
        // The state of io_stream tells failed output from other errors, which are passed on.
        if (!io_stream.good()) {
            return StreamFailed;
        }
        throw;
    }
    return io_stream.good() ? Success : StreamFailed;
}

} // namespace vek
