#pragma once

#include "vek/revisions/FragmentInfo.h"

#include "VekRevisionsExport.h"

#include <istream>
#include <ostream>

namespace vek::internal {

// The fragment info document: <Fragment> with <ContentHash>, <ContentLength> and <MimeType>, written
// canonically like the revision document.
class VEKREVISIONS_EXPORT FragmentInfoSerializerXml
{
public:
    static void Serialize(const FragmentInfo& i_info, std::ostream& io_stream);
    static FragmentInfo Deserialize(std::istream& io_stream);
};

} // namespace vek::internal
