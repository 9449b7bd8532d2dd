/*
 * Pairs a revision's content with the store it came from and answers the questions that need both.
 * The id is computed from the content on construction, also in Load, and is not read from a
 * document. Fragment lookups go from name to id through the index, then to the store's fragments.
 */
#include "vek/revisions/ProjectRevision.h"

#include "vek/revisions/FragmentStore.h"
#include "vek/revisions/Internal/ProjectRevisionSerializerXml.h"
#include "vek/revisions/ProjectRevisionStore.h"

#include "VekUtility/Utf8StreamWrappers.h"

#include <ostream>
#include <stdexcept>

namespace vek {

// m_id is computed from m_info, not from the moved-out i_info, and so relies on m_info being
// declared first.
ProjectRevision::ProjectRevision(ProjectRevisionInfo i_info, std::shared_ptr<const ProjectRevisionStore> ip_source)
    : m_info(std::move(i_info)), m_id(m_info.CalculateId()), m_source(std::move(ip_source))
{
    if (!m_source) {
        throw std::invalid_argument("ip_source cannot be nullptr");
    }
}

ProjectRevision ProjectRevision::Load(std::istream& io_stream, std::shared_ptr<const ProjectRevisionStore> ip_source)
{
    // Checked before reading, so that a null store leaves the stream untouched.
    if (!ip_source) {
        throw std::invalid_argument("ip_source cannot be nullptr");
    }
    Utf8InputStreamWrapper text(io_stream);
    return ProjectRevision(internal::ProjectRevisionSerializerXml::Deserialize(text), std::move(ip_source));
}

void ProjectRevision::Save(std::ostream& io_stream) const
{
    Utf8OutputStreamWrapper text(io_stream);
    internal::ProjectRevisionSerializerXml::Serialize(m_info, text);
}

bool ProjectRevision::HasFragmentByName(const std::string& i_name) const
{
    return GetIndex().HasFragmentIdByName(i_name) &&
           m_source->GetFragments()->HasFragmentWithId(GetIndex().GetFragmentIdByName(i_name));
}

Fragment ProjectRevision::GetFragmentByName(const std::string& i_name) const
{
    return m_source->GetFragments()->GetFragmentById(GetIndex().GetFragmentIdByName(i_name));
}

bool ProjectRevision::IsDescendantOf(const ProjectRevisionId& i_id) const
{
    // With A the parent of B and B of C, asking C for A tests B, loads it for its parent, then
    // matches A without loading it; asking C for C runs out of parents and gives false.
    vek::optional<ProjectRevisionId> current = GetParentId();
    while (current) {
        if (*current == i_id) {
            return true;
        }
        current = m_source->GetRevisionById(*current).GetParentId();
    }
    return false;
}

std::ostream& operator<<(std::ostream& io_stream, const ProjectRevision& i_revision)
{
    io_stream << "ProjectRevision { ID: " << i_revision.GetId() << "; Parent ID: ";
    if (i_revision.GetParentId()) {
        io_stream << *i_revision.GetParentId();
    } else {
        io_stream << "nullopt";
    }
    return io_stream << "; Contents: " << i_revision.GetIndex() << " }";
}

} // namespace vek
