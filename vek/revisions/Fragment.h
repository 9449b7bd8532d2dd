#pragma once

#include "vek/revisions/FragmentInfo.h"
#include "vek/revisions/FragmentStreams.h"
#include "vek/revisions/HashBasedObjectId.h"

#include "VekRevisionsExport.h"
#include "vek/math3d/Lazy.h"

#include <iosfwd>
#include <memory>

namespace vek {

class FragmentStore;

// The handle of one stored fragment. It keeps its store alive; its description is loaded from the store on
// first use and shared by all copies of the handle.
// Threads: GetInfo may be called from several threads at once; reading content follows the store's rules.
class VEKREVISIONS_EXPORT Fragment
{
public:
    // A null store throws std::invalid_argument.
    Fragment(const FragmentId& i_id, std::shared_ptr<const FragmentStore> ip_source);

    const FragmentId& GetId() const { return m_id; }
    const std::shared_ptr<const FragmentStore>& GetSource() const { return m_source; }

    const FragmentInfo& GetInfo() const;
    // An independent stream from the first content byte.
    FragmentInputStream GetInputStream() const;

    bool operator==(const Fragment& i_other) const { return m_id == i_other.m_id; }
    bool operator!=(const Fragment& i_other) const { return m_id != i_other.m_id; }

private:
    FragmentId m_id;
    std::shared_ptr<const Lazy<std::shared_ptr<const FragmentInfo>>> m_info;
    std::shared_ptr<const FragmentStore> m_source;
};

VEKREVISIONS_EXPORT std::ostream& operator<<(std::ostream& io_stream, const Fragment& i_fragment);

} // namespace vek
