#pragma once

#include "vek/revisions/FragmentIndex.h"
#include "vek/revisions/HashBasedObjectId.h"

#include "VekRevisionsExport.h"
#include "VekUtility/Optional.h"

#include <iosfwd>

namespace vek {

// The content of a revision: its parent's id and its fragment index. The default value, without parent, is
// the empty revision; every other revision has a parent.
class VEKREVISIONS_EXPORT ProjectRevisionInfo
{
public:
    ProjectRevisionInfo() = default;
    ProjectRevisionInfo(FragmentIndex i_index, const ProjectRevisionId& i_parentId);
    ProjectRevisionInfo(const ProjectRevisionInfo&) = default;
    ProjectRevisionInfo(ProjectRevisionInfo&& io_other) noexcept;
    ProjectRevisionInfo& operator=(const ProjectRevisionInfo&) = default;
    ProjectRevisionInfo& operator=(ProjectRevisionInfo&& io_other) noexcept;

    const vek::optional<ProjectRevisionId>& GetParentId() const { return m_parentId; }
    const FragmentIndex& GetIndex() const { return m_index; }

    // The id of the canonical revision document: the fragment id of that document as "text/xml".
    ProjectRevisionId CalculateId() const;

    bool operator==(const ProjectRevisionInfo& i_other) const;
    bool operator!=(const ProjectRevisionInfo& i_other) const { return !(*this == i_other); }

private:
    vek::optional<ProjectRevisionId> m_parentId;
    FragmentIndex m_index;
};

VEKREVISIONS_EXPORT std::ostream& operator<<(std::ostream& io_stream, const ProjectRevisionInfo& i_info);

} // namespace vek
