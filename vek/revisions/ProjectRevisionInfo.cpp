/*
 * Derives a revision's id from its content alone: the revision is serialized as XML into a hashing
 * stream that discards the bytes, and the hash and length become a FragmentInfo whose id is the
 * result.
 */
#include "vek/revisions/ProjectRevisionInfo.h"

#include "vek/revisions/FragmentInfo.h"
#include "vek/revisions/Internal/ProjectRevisionSerializerXml.h"
#include "vek/revisions/Sha256Stream.h"

#include "VekUtility/NullOutputStream.h"
#include "VekUtility/Utf8StreamWrappers.h"

#include <ostream>

namespace vek {

ProjectRevisionInfo::ProjectRevisionInfo(FragmentIndex i_index, const ProjectRevisionId& i_parentId)
    : m_parentId(i_parentId), m_index(std::move(i_index))
{
}

ProjectRevisionInfo::ProjectRevisionInfo(ProjectRevisionInfo&& io_other) noexcept
    : m_parentId(std::move(io_other.m_parentId)), m_index(std::move(io_other.m_index))
{
    // A moved-from optional still holds a value; the reset leaves the source without a parent,
    // like a default-constructed one.
    io_other.m_parentId.reset();
}

ProjectRevisionInfo& ProjectRevisionInfo::operator=(ProjectRevisionInfo&& io_other) noexcept
{
    if (this != &io_other) {
        m_parentId = std::move(io_other.m_parentId);
        m_index = std::move(io_other.m_index);
        io_other.m_parentId.reset();
    }
    return *this;
}

ProjectRevisionId ProjectRevisionInfo::CalculateId() const
{
    auto hashing = CreateSha256Stream(NullOutputStream());
    {
        // The scope destroys the wrapper before the flush, so that text it may still hold is
        // hashed too.
        Utf8OutputStreamWrapper text(hashing);
        internal::ProjectRevisionSerializerXml::Serialize(*this, text);
    }
    hashing.flush();
    Sha256OutputStreamBuffer& buffer = *hashing.GetBuffer();
    const FragmentInfo document("text/xml", buffer.hash(), buffer.bytes_written());
    // The id is thus the hash in the FragmentInfo's id, not the plain hash of the document's
    // bytes.
    return ProjectRevisionId(document.CalculateId().GetHash());
}

bool ProjectRevisionInfo::operator==(const ProjectRevisionInfo& i_other) const
{
    return m_parentId == i_other.m_parentId && m_index == i_other.m_index;
}

std::ostream& operator<<(std::ostream& io_stream, const ProjectRevisionInfo& i_info)
{
    io_stream << "ProjectRevisionInfo { Parent ID: ";
    if (i_info.GetParentId()) {
        io_stream << *i_info.GetParentId();
    } else {
        io_stream << "nullopt";
    }
    return io_stream << "; Contents: " << i_info.GetIndex() << " }";
}

} // namespace vek
