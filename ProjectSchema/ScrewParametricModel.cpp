/*
 * Stores a screw model and its sections as named elements. One visitor template per record lists
 * the fields, and the writing and reading overloads both run through it, so names and order agree
 * in the two directions.
 */
#include "ProjectSchema/ScrewParametricModel.h"

#include "ProjectSchema/Process.h"

namespace vantorel {

namespace io {

namespace {

// Record deduces to a const type when writing and to a plain one when reading, so one body serves
// both.
template <class Archive, class Record> void VisitModel(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("ApicalDiameter", io_record.ApicalDiameter));
    Process(io_archive, MakeNamedValue("OcclusalDiameter", io_record.OcclusalDiameter));
    // Passed on as it stands, not derived from the sections: parts of 4.0 and 6.0 with a
    // TotalLength of 12.0 stay that way.
    Process(io_archive, MakeNamedValue("TotalLength", io_record.TotalLength));
    Process(io_archive, MakeNamedContainer("Parts", "Part", io_record.Parts));
}

template <class Archive, class Record> void ScrewParametricModelVisitPart(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("ApicalDiameter", io_record.ApicalDiameter));
    Process(io_archive, MakeNamedValue("OcclusalDiameter", io_record.OcclusalDiameter));
    Process(io_archive, MakeNamedValue("Length", io_record.Length));
}

} // namespace

void Process(Serializer& io_archive, const ScrewParametricModel& i_value)
{
    VisitModel(io_archive, i_value);
}

void Process(Deserializer& io_archive, ScrewParametricModel& o_value)
{
    VisitModel(io_archive, o_value);
}

void Process(Serializer& io_archive, const ScrewParametricModel::Part& i_value)
{
    ScrewParametricModelVisitPart(io_archive, i_value);
}

void Process(Deserializer& io_archive, ScrewParametricModel::Part& o_value)
{
    ScrewParametricModelVisitPart(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
