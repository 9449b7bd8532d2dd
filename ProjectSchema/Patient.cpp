/*
 * Carries a patient's identity fields to and from an archive, each as a child element under its
 * own name.
 */
#include "ProjectSchema/Patient.h"

#include "ProjectSchema/Process.h"

namespace vantorel {

const std::string& Patient::GetInternalName()
{
    static const std::string name("Patient");
    return name;
}

namespace io {

namespace {

// A reader requires each of the five elements; a missing one throws a message built from the
// parent's path and the element's name.
template <class Archive, class Record> void VisitPatient(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Age", io_record.Age));
    Process(io_archive, MakeNamedValue("Sex", io_record.Sex));
    Process(io_archive, MakeNamedValue("Name", io_record.Name));
    Process(io_archive, MakeNamedValue("ClinicalId", io_record.ClinicalId));
}

} // namespace

void Process(Serializer& io_archive, const Patient& i_value)
{
    VisitPatient(io_archive, i_value);
}

void Process(Deserializer& io_archive, Patient& o_value)
{
    VisitPatient(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
