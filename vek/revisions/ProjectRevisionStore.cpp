/*
 * Answers for the empty revision itself, so the lookups of a derived class are not asked about
 * NullRevisionId from here, and hands other requests on to the underscore methods. Revisions made
 * here carry shared_from_this(), so a shared_ptr must already own the store.
 */
#include "vek/revisions/ProjectRevisionStore.h"

#include "vek/revisions/NullRevisionId.h"

#include <stdexcept>

namespace vek {

ProjectRevisionStore::ProjectRevisionStore(std::shared_ptr<FragmentStore> ip_fragments)
    : m_fragments(std::move(ip_fragments))
{
    if (!m_fragments) {
        throw std::invalid_argument("ip_fragments cannot be nullptr");
    }
}

ProjectRevisionStore::~ProjectRevisionStore() = default;

ProjectRevision ProjectRevisionStore::AddRevision(FragmentIndex i_index, const ProjectRevision& i_parent)
{
    // Compares object identity: a parent with the same id from a second store object is refused
    // too.
    if (i_parent.GetSource().get() != this) {
        throw std::invalid_argument("i_parent originates from a different ProjectRevisionStore");
    }
    return AddRevision_(std::move(i_index), i_parent);
}

ProjectRevision ProjectRevisionStore::GetRevisionById(const ProjectRevisionId& i_id) const
{
    if (i_id == NullRevisionId) {
        return ProjectRevision(ProjectRevisionInfo(), shared_from_this());
    }
    return GetRevisionById_(i_id);
}

bool ProjectRevisionStore::HasRevisionWithId(const ProjectRevisionId& i_id) const
{
    return i_id == NullRevisionId || HasRevisionWithId_(i_id);
}

ProjectRevision ProjectRevisionStore::CreateRevision(FragmentIndex i_index, const ProjectRevisionId& i_parentId) const
{
    return ProjectRevision(ProjectRevisionInfo(std::move(i_index), i_parentId), shared_from_this());
}

} // namespace vek
