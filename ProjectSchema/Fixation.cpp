#include "ProjectSchema/Fixation.h"

#include "ProjectSchema/MatrixValue.h"
#include "ProjectSchema/Process.h"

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

} // namespace

void Process(Serializer& io_archive, const Fixation& i_value)
{
    VisitFixation(io_archive, i_value);
}

void Process(Deserializer& io_archive, Fixation& o_value)
{
    VisitFixation(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
