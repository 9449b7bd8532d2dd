/*
 * Orders object references and stores them as an id and a type name, with one visitor serving both
 * directions.
 */
#include "ProjectSchema/ObjectReference.h"

#include "ProjectSchema/Process.h"

namespace vantorel {

ObjectReference::ObjectReference(Uuid i_id, std::string i_type) : Id(std::move(i_id)), Type(std::move(i_type)) {}

bool operator<(ObjectReference const& i_left, ObjectReference const& i_right)
{
    // std::string compares through char_traits<char>, which compares as unsigned char.
    int const byType = i_left.Type.compare(i_right.Type);
    // The type decides alone when it differs: "Implant" sorts before "Nerve" whatever the ids are,
    // and the ids count only between references of one type.
    if (byType != 0)
        return byType < 0;
    return i_left.Id < i_right.Id;
}

namespace io {

namespace {

template <class Archive, class Record> void ObjectReferenceVisit(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Type", io_record.Type));
}

} // namespace

void Process(Serializer& io_archive, ObjectReference const& i_value)
{
    ObjectReferenceVisit(io_archive, i_value);
}

void Process(Deserializer& io_archive, ObjectReference& o_value)
{
    ObjectReferenceVisit(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
