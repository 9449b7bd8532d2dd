/*
 * Stores a jaw type as a lower-case name by handing both directions to one shared name table.
 */
#include "ProjectSchema/JawType.h"

#include "ProjectSchema/NamedEnum.h"

namespace vantorel {
namespace io {

namespace {

// Built by the lambda on first use, then const; the language makes that initialisation
// thread-safe.
NamedEnum<JawType> const& Names()
{
    static NamedEnum<JawType> const names = [] {
        NamedEnum<JawType> table;
        table.Assign(JawType::Mandible, "mandible");
        table.Assign(JawType::Maxilla, "maxilla");
        return table;
    }();
    return names;
}

} // namespace

void Process(Serializer& io_archive, JawType const& i_value)
{
    Names().Write(io_archive, i_value);
}

void Process(Deserializer& io_archive, JawType& o_value)
{
    Names().Read(io_archive, o_value);
}

} // namespace io
} // namespace vantorel
