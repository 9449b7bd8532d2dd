/*
 * Tracks one head revision both in memory and as text in a store property. Opening reads and
 * checks that property through ReadHead. Commit adds a revision to the store and passes it to
 * UpdateHead, the one place where an open log moves its head, and only from an ancestor to a
 * descendant.
 */
#include "vek/revisions/ProjectLog.h"

#include "vek/revisions/NullRevisionId.h"

#include "VekUtility/Optional.h"

#include <stdexcept>

namespace vek {
namespace {

const char* const HeadKey = "HEAD";

const std::shared_ptr<ProjectRevisionStore>& Checked(const std::shared_ptr<ProjectRevisionStore>& ip_revisions)
{
    if (!ip_revisions) {
        throw std::invalid_argument("ip_revisions cannot be nullptr");
    }
    return ip_revisions;
}

// Only an absent or empty property means no head. Text that is not a hash, or that names a
// revision the store lacks, throws std::runtime_error, so OpenOrCreate does not replace a damaged
// head with the empty revision.
vek::optional<ProjectRevision> ReadHead(const ProjectRevisionStore& i_revisions)
{
    const std::string text = i_revisions.GetFragments()->GetProperty(HeadKey, "");
    if (text.empty()) {
        return vek::nullopt;
    }
    if (!Sha256Hash::IsValidHashString(text)) {
        throw std::runtime_error("Not a valid revision id");
    }
    const ProjectRevisionId id{Sha256Hash(text)};
    if (!i_revisions.HasRevisionWithId(id)) {
        throw std::runtime_error("Head revision not found");
    }
    return i_revisions.GetRevisionById(id);
}

} // namespace

ProjectLog ProjectLog::Open(std::shared_ptr<ProjectRevisionStore> ip_revisions)
{
    vek::optional<ProjectRevision> head = ReadHead(*Checked(ip_revisions));
    if (!head) {
        throw std::logic_error("No valid head revision defined.");
    }
    return ProjectLog(std::move(*head), std::move(ip_revisions));
}

ProjectLog ProjectLog::OpenOrCreate(std::shared_ptr<ProjectRevisionStore> ip_revisions)
{
    vek::optional<ProjectRevision> head = ReadHead(*Checked(ip_revisions));
    if (head) {
        return ProjectLog(std::move(*head), std::move(ip_revisions));
    }
    // The empty revision is fetched before the property is written, so a failure here leaves the
    // store without a head.
    ProjectRevision empty = ip_revisions->GetRevisionById(NullRevisionId);
    ip_revisions->GetFragments()->SetProperty(HeadKey, NullRevisionId.ToString());
    return ProjectLog(std::move(empty), std::move(ip_revisions));
}

ProjectLog::ProjectLog(ProjectRevision i_head, std::shared_ptr<ProjectRevisionStore> ip_revisions)
    : m_head(std::move(i_head)), m_revisions(Checked(ip_revisions))
{
}

ProjectRevision ProjectLog::Commit(FragmentIndex i_index)
{
    ProjectRevision revision = m_revisions->AddRevision(std::move(i_index), m_head);
    UpdateHead(revision);
    return revision;
}

bool ProjectLog::UpdateHead(const ProjectRevision& i_revision)
{
    if (i_revision.GetSource().get() != m_revisions.get()) {
        throw std::invalid_argument("i_revision lives in another revision store");
    }
    if (!i_revision.IsDescendantOf(m_head.GetId())) {
        return false;
    }
    // The property goes first: if writing it throws, m_head still names the old head.
    m_revisions->GetFragments()->SetProperty(HeadKey, i_revision.GetId().ToString());
    m_head = i_revision;
    return true;
}

} // namespace vek
