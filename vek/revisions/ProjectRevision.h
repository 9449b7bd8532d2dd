#pragma once

#include "vek/revisions/Fragment.h"
#include "vek/revisions/FragmentIndex.h"
#include "vek/revisions/HashBasedObjectId.h"
#include "vek/revisions/ProjectRevisionInfo.h"

#include "VekRevisionsExport.h"
#include "VekUtility/Optional.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace vek {

class ProjectRevisionStore;

// An immutable saved state of a project: a parent id and a fragment index, named by the id of its canonical
// revision document. It keeps its store alive. Two revisions are equal when their ids are.
class VEKREVISIONS_EXPORT ProjectRevision
{
public:
    // A null store throws std::invalid_argument.
    ProjectRevision(ProjectRevisionInfo i_info, std::shared_ptr<const ProjectRevisionStore> ip_source);

    // Reads a revision document; its reading errors pass through.
    static ProjectRevision Load(std::istream& io_stream, std::shared_ptr<const ProjectRevisionStore> ip_source);
    // Writes the canonical revision document.
    void Save(std::ostream& io_stream) const;

    const ProjectRevisionId& GetId() const { return m_id; }
    const vek::optional<ProjectRevisionId>& GetParentId() const { return m_info.GetParentId(); }
    const FragmentIndex& GetIndex() const { return m_info.GetIndex(); }
    const ProjectRevisionInfo& GetInfo() const { return m_info; }
    const std::shared_ptr<const ProjectRevisionStore>& GetSource() const { return m_source; }

    // Whether the index names the fragment and the store holds it.
    bool HasFragmentByName(const std::string& i_name) const;
    Fragment GetFragmentByName(const std::string& i_name) const;

    // Whether i_id is a proper ancestor; walks the parents through the store.
    bool IsDescendantOf(const ProjectRevisionId& i_id) const;

    bool operator==(const ProjectRevision& i_other) const { return m_id == i_other.m_id; }
    bool operator!=(const ProjectRevision& i_other) const { return m_id != i_other.m_id; }

private:
    ProjectRevisionInfo m_info;
    ProjectRevisionId m_id;
    std::shared_ptr<const ProjectRevisionStore> m_source;
};

VEKREVISIONS_EXPORT std::ostream& operator<<(std::ostream& io_stream, const ProjectRevision& i_revision);

} // namespace vek
