/*
 * Maps a catalogue entry to named archive values, with one visitor serving both directions so that
 * the names and order cannot drift apart. It does no id checking itself; the implant writer checks
 * this record's two ids before its fields are written.
 */
#include "ProjectSchema/ImplantLibraryModel.h"

#include "ProjectSchema/Process.h"

namespace vantorel {

namespace io {

namespace {

// Record is const when writing and mutable when reading, so each field must have a Process
// overload for both archive types.
template <class Archive, class Record> void ImplantLibraryModelVisitLibraryModel(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("ManufacturerId", io_record.ManufacturerId));
    Process(io_archive, MakeNamedValue("ManufacturerVersion", io_record.ManufacturerVersion));
    Process(io_archive, MakeNamedValue("Manufacturer", io_record.Manufacturer));
    Process(io_archive, MakeNamedValue("ProductLine", io_record.ProductLine));
    Process(io_archive, MakeNamedValue("ProductNumber", io_record.ProductNumber));
    Process(io_archive, MakeNamedValue("CatalogLength", io_record.CatalogLength));
    Process(io_archive, MakeNamedValue("CollarLength", io_record.CollarLength));
    Process(io_archive, MakeNamedValue("OnePiece", io_record.OnePiece));
}

} // namespace

void Process(Serializer& io_archive, const ImplantLibraryModel& i_value)
{
    ImplantLibraryModelVisitLibraryModel(io_archive, i_value);
}

void Process(Deserializer& io_archive, ImplantLibraryModel& o_value)
{
    ImplantLibraryModelVisitLibraryModel(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
