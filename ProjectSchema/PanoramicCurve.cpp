/*
 * Stores and restores a panoramic curve by visiting its fields in a fixed order, the same for both
 * archive kinds.
 */
#include "ProjectSchema/PanoramicCurve.h"

#include "ProjectSchema/GeometryValues.h"
#include "ProjectSchema/Process.h"

namespace vantorel {

const std::string& PanoramicCurve::GetInternalName()
{
    static const std::string name("PanoramicCurve");
    return name;
}

namespace io {

namespace {

// Record is deduced as const when writing, so the fields are bound as read-only; a reader needs
// them modifiable and overwrites them one after another.
template <class Archive, class Record> void VisitCurve(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Displayable", io_record.Displayable));
    Process(io_archive, MakeNamedContainer("ControlPoints", "ControlPoint", io_record.ControlPoints));
    Process(io_archive, MakeNamedContainer("Points", "Point", io_record.Points));
}

} // namespace

void Process(Serializer& io_archive, const PanoramicCurve& i_value)
{
    VisitCurve(io_archive, i_value);
}

void Process(Deserializer& io_archive, PanoramicCurve& o_value)
{
    VisitCurve(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
