/*
 * Writes and reads a restorative space, its mesh and transform next to its points, diameters and
 * length, with one visitor for both directions.
 */
#include "ProjectSchema/RestorativeSpace.h"

#include "ProjectSchema/GeometryValues.h"
#include "ProjectSchema/MatrixValue.h"
#include "ProjectSchema/Process.h"

namespace vantorel {

const std::string& RestorativeSpace::GetInternalName()
{
    static const std::string name("RestorativeSpace");
    return name;
}

namespace io {

namespace {

template <class Archive, class Record> void VisitSpace(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Displayable", io_record.Displayable));
    Process(io_archive, MakeNamedValue("Transform", io_record.Transform));
    Process(io_archive, MakeNamedValue("Mesh", io_record.Mesh));
    Process(io_archive, MakeNamedValue("BeginPoint", io_record.BeginPoint));
    Process(io_archive, MakeNamedValue("EndPoint", io_record.EndPoint));
    Process(io_archive, MakeNamedValue("BeginDiameter", io_record.BeginDiameter));
    Process(io_archive, MakeNamedValue("EndDiameter", io_record.EndDiameter));
    // Stored as its own number and not checked against the points: with BeginPoint and EndPoint 3
    // apart, a Length of 5 is still written as 5.
    Process(io_archive, MakeNamedValue("Length", io_record.Length));
}

} // namespace

void Process(Serializer& io_archive, const RestorativeSpace& i_value)
{
    VisitSpace(io_archive, i_value);
}

// A missing element throws midway, and the fields visited before it keep their new values.
void Process(Deserializer& io_archive, RestorativeSpace& o_value)
{
    VisitSpace(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
