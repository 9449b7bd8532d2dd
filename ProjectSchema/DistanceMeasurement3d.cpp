/*
 * Stores and restores a 3D distance measurement together with its two end points. The measurement
 * and the point each have a field list shared by both archive directions, and the points are
 * stored as a named container inside the measurement.
 */
#include "ProjectSchema/DistanceMeasurement3d.h"

#include "ProjectSchema/GeometryValues.h"
#include "ProjectSchema/Process.h"

namespace vantorel {

const std::string& DistanceMeasurement3d::GetInternalName()
{
    static const std::string name("DistanceMeasurement3d");
    return name;
}

namespace io {

namespace {

// Works for const and non-const records, so saving and loading cannot drift apart in names or
// order.
template <class Archive, class Record>
void DistanceMeasurement3dVisitMeasurement(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Displayable", io_record.Displayable));
    // "Points" names the container and "Point" its items; both strings belong to the stored
    // format.
    Process(io_archive, MakeNamedContainer("Points", "Point", io_record.Points));
    Process(io_archive, MakeNamedValue("Precision", io_record.Precision));
}

template <class Archive, class Record> void DistanceMeasurement3dVisitPoint(Archive& io_archive, Record& io_record)
{
    // This is the point's own id, separate from the measurement's id and from the object it may
    // refer to.
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Position", io_record.Position));
    Process(io_archive, MakeNamedValue("ObjectReference", io_record.ObjectReference));
}

} // namespace

void Process(Serializer& io_archive, const DistanceMeasurement3d& i_value)
{
    DistanceMeasurement3dVisitMeasurement(io_archive, i_value);
}

void Process(Deserializer& io_archive, DistanceMeasurement3d& o_value)
{
    DistanceMeasurement3dVisitMeasurement(io_archive, o_value);
}

void Process(Serializer& io_archive, const DistanceMeasurement3d::PointOnObject& i_value)
{
    DistanceMeasurement3dVisitPoint(io_archive, i_value);
}

void Process(Deserializer& io_archive, DistanceMeasurement3d::PointOnObject& o_value)
{
    DistanceMeasurement3dVisitPoint(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
