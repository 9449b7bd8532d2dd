/*
 * Moves a virtual tooth between its record and its document elements. Both overloads hand over to
 * one visitor, so the list of elements and their names exists only once.
 */
#include "ProjectSchema/VirtualTooth.h"

#include "ProjectSchema/MatrixValue.h"
#include "ProjectSchema/Process.h"

namespace vantorel {

const std::string& VirtualTooth::GetInternalName()
{
    static const std::string name("VirtualTooth");
    return name;
}

namespace io {

namespace {

// Record is const when writing and writable when reading. A new field has to be added here to be
// stored, and documents saved without its element will then fail to load.
template <class Archive, class Record> void VisitTooth(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Displayable", io_record.Displayable));
    Process(io_archive, MakeNamedValue("Transform", io_record.Transform));
    Process(io_archive, MakeNamedValue("Mesh", io_record.Mesh));
    Process(io_archive, MakeNamedValue("BackfaceVisible", io_record.BackfaceVisible));
    // The value -1 for no index is stored like any other number.
    Process(io_archive, MakeNamedValue("Index", io_record.Index));
    Process(io_archive, MakeNamedValue("OffsetAlongCurve", io_record.OffsetAlongCurve));
    Process(io_archive, MakeNamedValue("DistanceToCurve", io_record.DistanceToCurve));
}

} // namespace

void Process(Serializer& io_archive, const VirtualTooth& i_value)
{
    VisitTooth(io_archive, i_value);
}

void Process(Deserializer& io_archive, VirtualTooth& o_value)
{
    VisitTooth(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
