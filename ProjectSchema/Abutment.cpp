/*
 * Reads and writes abutments and their library and parametric models. Each record has one visitor
 * template that lists its fields, and the Serializer and Deserializer overloads of Process both
 * forward to it, so the two directions share names and order. The placement type goes through a
 * table of names instead.
 */
#include "ProjectSchema/Abutment.h"

#include "ProjectSchema/MatrixValue.h"
#include "ProjectSchema/NamedEnum.h"

namespace vantorel {

const std::string& Abutment::GetInternalName()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::string name("Abutment");
    return name;
}

namespace io {

namespace {

// The table is filled once, by the lambda, when it is first needed; initialising a local static is
// thread-safe. Writing and reading use the same table, so a new enumeration value needs an entry
// here to have a name in both directions.
const NamedEnum<enum Abutment::PlacementType>& PlacementTypeNames()
{
    static const NamedEnum<enum Abutment::PlacementType> names = [] {
        NamedEnum<enum Abutment::PlacementType> table;
        table.Assign(Abutment::PlacementType::Automatic, "automatic");
        table.Assign(Abutment::PlacementType::Lingual, "lingual");
        table.Assign(Abutment::PlacementType::Buccal, "buccal");
        table.Assign(Abutment::PlacementType::Custom, "custom");
        return table;
    }();
    return names;
}

} // namespace

void Process(Serializer& io_archive, const enum Abutment::PlacementType& i_value)
{
    PlacementTypeNames().Write(io_archive, i_value);
}

void Process(Deserializer& io_archive, enum Abutment::PlacementType& o_value)
{
    PlacementTypeNames().Read(io_archive, o_value);
}

namespace {

// Record is deduced as const Abutment when writing and as Abutment when reading, which lets one
// body serve both. A field added here is handled in both directions; one left out is neither
// written nor read.
template <class Archive, class Record> void VisitAbutment(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Displayable", io_record.Displayable));
    Process(io_archive, MakeNamedValue("Transform", io_record.Transform));
    Process(io_archive, MakeNamedValue("Mesh", io_record.Mesh));
    Process(io_archive, MakeNamedValue("PlacementType", io_record.PlacementType));
    Process(io_archive, MakeNamedValue("RotationAngle", io_record.RotationAngle));
    Process(io_archive, MakeNamedValue("SchematicOffset", io_record.SchematicOffset));
    Process(io_archive, MakeNamedValue("AbutmentLibraryModel", io_record.AbutmentLibraryModel));
    Process(io_archive, MakeNamedValue("AbutmentParametricModel", io_record.AbutmentParametricModel));
}

template <class Archive, class Record> void VisitLibraryModel(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("ManufacturerId", io_record.ManufacturerId));
    Process(io_archive, MakeNamedValue("Manufacturer", io_record.Manufacturer));
    Process(io_archive, MakeNamedValue("ProductLine", io_record.ProductLine));
    Process(io_archive, MakeNamedValue("ProductNumber", io_record.ProductNumber));
}

template <class Archive, class Record> void VisitParametricModel(Archive& io_archive, Record& io_record)
{
    // A container takes two names, one for the whole and one for each element.
    Process(io_archive, MakeNamedContainer("Parts", "Part", io_record.Parts));
    Process(io_archive, MakeNamedValue("WedgeAngle", io_record.WedgeAngle));
}

// Handles one section; the overloads for Part at the end of the file lead here.
template <class Archive, class Record> void VisitPart(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("ApicalDiameter", io_record.ApicalDiameter));
    Process(io_archive, MakeNamedValue("OcclusalDiameter", io_record.OcclusalDiameter));
    Process(io_archive, MakeNamedValue("Length", io_record.Length));
}

} // namespace

void Process(Serializer& io_archive, const Abutment& i_value)
{
    VisitAbutment(io_archive, i_value);
}

// Fills the caller's object field by field, so if a field throws, those before it may already have
// been replaced.
void Process(Deserializer& io_archive, Abutment& o_value)
{
    VisitAbutment(io_archive, o_value);
}

void Process(Serializer& io_archive, const AbutmentLibraryModel& i_value)
{
    VisitLibraryModel(io_archive, i_value);
}

void Process(Deserializer& io_archive, AbutmentLibraryModel& o_value)
{
    VisitLibraryModel(io_archive, o_value);
}

void Process(Serializer& io_archive, const AbutmentParametricModel& i_value)
{
    VisitParametricModel(io_archive, i_value);
}

void Process(Deserializer& io_archive, AbutmentParametricModel& o_value)
{
    VisitParametricModel(io_archive, o_value);
}

// Part has its own pair of overloads because it is a record in its own right, stored as an element
// of Parts.
void Process(Serializer& io_archive, const AbutmentParametricModel::Part& i_value)
{
    VisitPart(io_archive, i_value);
}

void Process(Deserializer& io_archive, AbutmentParametricModel::Part& o_value)
{
    VisitPart(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
