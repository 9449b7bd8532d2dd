/*
 * Converts a patient's sex to and from its stored name through one table shared by both
 * directions.
 */
#include "ProjectSchema/Sex.h"

#include "ProjectSchema/NamedEnum.h"

namespace vantorel {
namespace io {

namespace {

NamedEnum<Sex> const& SexNames()
{
    static NamedEnum<Sex> const names = [] {
        NamedEnum<Sex> table;
        table.Assign(Sex::Male, "male");
        table.Assign(Sex::Female, "female");
        // Undefined has a name like the others, so a record with no known sex can still be
        // written.
        table.Assign(Sex::Undefined, "undefined");
        return table;
    }();
    return names;
}

} // namespace

void Process(Serializer& io_archive, Sex const& i_value)
{
    SexNames().Write(io_archive, i_value);
}

void Process(Deserializer& io_archive, Sex& o_value)
{
    SexNames().Read(io_archive, o_value);
}

} // namespace io
} // namespace vantorel
