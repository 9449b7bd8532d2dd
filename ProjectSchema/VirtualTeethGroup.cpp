/*
 * Stores a group of virtual teeth and loads it again through one shared visitor. Writing checks
 * the ids first; reading relies on the Uuid overload, which throws on invalid text.
 */
#include "ProjectSchema/VirtualTeethGroup.h"

#include "ProjectSchema/Process.h"
#include "ProjectSchema/internal/IdCheck.h"

namespace vantorel {

const std::string& VirtualTeethGroup::GetInternalName()
{
    static const std::string name("VirtualTeethGroup");
    return name;
}

namespace io {

namespace {

template <class Archive, class Record> void VisitGroup(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Displayable", io_record.Displayable));
    Process(io_archive, MakeNamedValue("CurveId", io_record.CurveId));
    // Tooth ids keep their order, one ToothId element each.
    Process(io_archive, MakeNamedContainer("TeethIds", "ToothId", io_record.TeethIds));
}

} // namespace

void Process(Serializer& io_archive, const VirtualTeethGroup& i_value)
{
    const Internal::IdCheck check(io_archive.GetPath());
    // These checks cover the ids VisitGroup writes and run before it, so a refused group leaves
    // nothing behind in the document.
    check.Require("Id", i_value.Id);
    check.Require("CurveId", i_value.CurveId);
    check.RequireAll("TeethIds", "ToothId", i_value.TeethIds);
    VisitGroup(io_archive, i_value);
}

void Process(Deserializer& io_archive, VirtualTeethGroup& o_value)
{
    VisitGroup(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
