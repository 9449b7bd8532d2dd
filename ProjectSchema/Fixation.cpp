#include "ProjectSchema/Fixation.h"

#include "ProjectSchema/MatrixValue.h"
#include "ProjectSchema/Process.h"
#include "ProjectSchema/internal/IdCheck.h"

namespace vantorel {

const std::string& Fixation::GetInternalName()
{
    static const std::string name("Fixation");
    return name;
}

namespace io {

namespace {

template <class Archive, class Record> void VisitFixation(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Displayable", io_record.Displayable));
    Process(io_archive, MakeNamedValue("Transform", io_record.Transform));
    Process(io_archive, MakeNamedValue("Mesh", io_record.Mesh));
    Process(io_archive, MakeNamedValue("ImplantLibraryModel", io_record.ImplantLibraryModel));
    Process(io_archive, MakeNamedValue("ScrewParametricModel", io_record.ScrewParametricModel));
    Process(io_archive, MakeNamedValue("RestorativeSpaceId", io_record.RestorativeSpaceId));
}

// The same ids as an implant's: loading refuses a fixation without a valid restorative space, so such a
// document would be saved as a success and stop the whole project from opening.
void CheckIds(const Internal::IdCheck& i_check, const Fixation& i_fixation)
{
    i_check.Require("Id", i_fixation.Id);
    i_check.RequireMesh("Mesh", i_fixation.Mesh);
    const Internal::IdCheck library = i_check.Child("ImplantLibraryModel");
    library.Require("Id", i_fixation.ImplantLibraryModel.Id);
    library.Require("ManufacturerId", i_fixation.ImplantLibraryModel.ManufacturerId);
    i_check.Require("RestorativeSpaceId", i_fixation.RestorativeSpaceId);
}

} // namespace

void Process(Serializer& io_archive, const Fixation& i_value)
{
    CheckIds(Internal::IdCheck(io_archive.GetPath()), i_value);
    VisitFixation(io_archive, i_value);
}

void Process(Deserializer& io_archive, Fixation& o_value)
{
    VisitFixation(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
