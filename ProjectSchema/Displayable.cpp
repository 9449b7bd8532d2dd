/*
 * Sets the default look of an object and maps its display attributes to and from an archive
 * through one shared field list.
 */
#include "ProjectSchema/Displayable.h"

#include "ProjectSchema/Process.h"

namespace vantorel {

// Color has no default constructor, so it must be initialised here, to a mid grey; the other
// members take their defaults from the class.
Displayable::Displayable() : Color(128, 128, 128) {}

namespace io {

namespace {

template <class Archive, class Record> void DisplayableVisit(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Name", io_record.Name));
    Process(io_archive, MakeNamedValue("Visibility", io_record.Visibility));
    Process(io_archive, MakeNamedValue("Color", io_record.Color));
    Process(io_archive, MakeNamedValue("Opacity", io_record.Opacity));
}

} // namespace

void Process(Serializer& io_archive, Displayable const& i_value)
{
    DisplayableVisit(io_archive, i_value);
}

void Process(Deserializer& io_archive, Displayable& o_value)
{
    DisplayableVisit(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
