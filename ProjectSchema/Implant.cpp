/*
 * Stores and loads implant records through one field visitor shared by both directions. Writing
 * first passes the record's ids through an IdCheck rooted at the archive's current path, then
 * visits the fields; reading goes straight to the visitor.
 */
#include "ProjectSchema/Implant.h"

#include "ProjectSchema/MatrixValue.h"
#include "ProjectSchema/Process.h"
#include "ProjectSchema/internal/IdCheck.h"

namespace vantorel {

const std::string& Implant::GetInternalName()
{
    static const std::string name("Implant");
    return name;
}

namespace io {

namespace {

// One template keeps names and order identical for writing and reading; Record is deduced as const
// Implant when writing. A new field has to be added here to be stored at all.
template <class Archive, class Record> void VisitImplant(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Displayable", io_record.Displayable));
    Process(io_archive, MakeNamedValue("Transform", io_record.Transform));
    Process(io_archive, MakeNamedValue("Mesh", io_record.Mesh));
    Process(io_archive, MakeNamedValue("ImplantLibraryModel", io_record.ImplantLibraryModel));
    Process(io_archive, MakeNamedValue("ScrewParametricModel", io_record.ScrewParametricModel));
    Process(io_archive, MakeNamedValue("RestorativeSpaceId", io_record.RestorativeSpaceId));
    Process(io_archive, MakeNamedValue("AbutmentId", io_record.AbutmentId));
    Process(io_archive, MakeNamedValue("ToothIndex", io_record.ToothIndex));
}

// A present abutment id that is invalid would silently read back as no abutment.
void ImplantCheckIds(const Internal::IdCheck& i_check, const Implant& i_implant)
{
    i_check.Require("Id", i_implant.Id);
    i_check.RequireMesh("Mesh", i_implant.Mesh);
    // The child check carries the element name, so the two library ids are checked under
    // ImplantLibraryModel and not confused with the implant's own Id.
    const Internal::IdCheck library = i_check.Child("ImplantLibraryModel");
    library.Require("Id", i_implant.ImplantLibraryModel.Id);
    library.Require("ManufacturerId", i_implant.ImplantLibraryModel.ManufacturerId);
    i_check.Require("RestorativeSpaceId", i_implant.RestorativeSpaceId);
    if (i_implant.AbutmentId) {
        i_check.Require("AbutmentId", *i_implant.AbutmentId);
    }
}

} // namespace

void Process(Serializer& io_archive, const Implant& i_value)
{
    // Has to come before the visit, which starts writing with its first field.
    ImplantCheckIds(Internal::IdCheck(io_archive.GetPath()), i_value);
    VisitImplant(io_archive, i_value);
}

void Process(Deserializer& io_archive, Implant& o_value)
{
    VisitImplant(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
