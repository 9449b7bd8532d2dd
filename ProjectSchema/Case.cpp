/*
 * Maps a case and its nested order record to and from an archive. Both directions of a record run
 * through one template that lists its fields, so the element names and their order are the same
 * for writing and reading. The order record has its own template and overloads because it is
 * stored as a nested value of the case.
 */
#include "ProjectSchema/Case.h"

#include "ProjectSchema/Process.h"

namespace vantorel {

const std::string& Case::GetInternalName()
{
    // Built on the first call and kept afterwards, so the returned reference stays usable by
    // callers.
    static const std::string name("Case");
    return name;
}

namespace io {

namespace {

// Record is deduced as const Case when writing and as Case when reading.
template <class Archive, class Record> void VisitCase(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("PatientId", io_record.PatientId));
    Process(io_archive, MakeNamedValue("PlanningId", io_record.PlanningId));
    Process(io_archive, MakeNamedValue("ModificationHistory", io_record.ModificationHistory));
    Process(io_archive, MakeNamedValue("DefaultGuideFamilyId", io_record.DefaultGuideFamilyId));
    Process(io_archive, MakeNamedValue("TkrOrderInformation", io_record.TkrOrderInformation));
}

template <class Archive, class Record> void VisitOrderInformation(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("TkrOrderId", io_record.TkrOrderId));
    Process(io_archive, MakeNamedValue("UlmOrderId", io_record.UlmOrderId));
}

} // namespace

void Process(Serializer& io_archive, const Case& i_value)
{
    VisitCase(io_archive, i_value);
}

void Process(Deserializer& io_archive, Case& o_value)
{
    VisitCase(io_archive, o_value);
}

void Process(Serializer& io_archive, const class Case::TkrOrderInformation& i_value)
{
    VisitOrderInformation(io_archive, i_value);
}

void Process(Deserializer& io_archive, class Case::TkrOrderInformation& o_value)
{
    VisitOrderInformation(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
