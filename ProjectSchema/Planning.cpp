/*
 * Stores a planning and restores it field by field, its two sets as containers with one element
 * per entry.
 */
#include "ProjectSchema/Planning.h"

#include "ProjectSchema/MatrixValue.h"
#include "ProjectSchema/Process.h"

namespace vantorel {

const std::string& Planning::GetInternalName()
{
    static const std::string name("Planning");
    return name;
}

namespace io {

namespace {

template <class Archive, class Record> void VisitPlanning(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Name", io_record.Name));
    Process(io_archive, MakeNamedValue("ScanId", io_record.ScanId));
    Process(io_archive, MakeNamedValue("ScanTransform", io_record.ScanTransform));
    Process(io_archive, MakeNamedValue("JawType", io_record.JawType));
    // Entries go out in the order of the set, type first and then id; on reading, repeated
    // references collapse into one.
    Process(io_archive, MakeNamedContainer("ObjectReferences", "ObjectReference", io_record.ObjectReferences));
    // Written in ascending numeric order, so indices 10 and 2 are stored as 2, then 10.
    Process(io_archive, MakeNamedContainer("ImageIndices", "ImageIndex", io_record.ImageIndices));
}

} // namespace

void Process(Serializer& io_archive, const Planning& i_value)
{
    VisitPlanning(io_archive, i_value);
}

void Process(Deserializer& io_archive, Planning& o_value)
{
    VisitPlanning(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
