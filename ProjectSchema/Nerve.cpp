/*
 * Writes a nerve record to an archive and reads it back through one shared field list, in which
 * the archive type picks the writing or the reading Process members.
 */
#include "ProjectSchema/Nerve.h"

#include "ProjectSchema/GeometryValues.h"
#include "ProjectSchema/MatrixValue.h"
#include "ProjectSchema/Process.h"

namespace vantorel {

const std::string& Nerve::GetInternalName()
{
    static const std::string name("Nerve");
    return name;
}

namespace io {

namespace {

template <class Archive, class Record> void VisitNerve(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Displayable", io_record.Displayable));
    Process(io_archive, MakeNamedValue("Transform", io_record.Transform));
    Process(io_archive, MakeNamedValue("Mesh", io_record.Mesh));
    Process(io_archive, MakeNamedValue("Radius", io_record.Radius));
    // Both lists get their container element even when they are empty; without it a reader throws
    // instead of returning an empty list.
    Process(io_archive, MakeNamedContainer("ControlPoints", "ControlPoint", io_record.ControlPoints));
    Process(io_archive, MakeNamedContainer("Points", "Point", io_record.Points));
}

} // namespace

void Process(Serializer& io_archive, const Nerve& i_value)
{
    VisitNerve(io_archive, i_value);
}

void Process(Deserializer& io_archive, Nerve& o_value)
{
    VisitNerve(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
