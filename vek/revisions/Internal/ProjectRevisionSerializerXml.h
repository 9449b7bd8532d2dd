#pragma once

#include "vek/revisions/ProjectRevisionInfo.h"

#include "VekRevisionsExport.h"

#include <istream>
#include <ostream>

namespace vek::internal {

// The revision document: <Revision> with an optional <Parent> id and an optional <Index> of
// <NamedFragment><Name/><FragmentId/></NamedFragment> entries in name order. Written canonically: the
// XML declaration, no indentation, no line breaks. Reading throws and never returns a partial result.
class VEKREVISIONS_EXPORT ProjectRevisionSerializerXml
{
public:
    static void Serialize(const ProjectRevisionInfo& i_info, std::ostream& io_output_stream);
    static ProjectRevisionInfo Deserialize(std::istream& io_input_stream);
};

} // namespace vek::internal
