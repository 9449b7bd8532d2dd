/*
 * Converts the support of a guide to and from its stored name, using one table for writing and
 * reading.
 */
#include "ProjectSchema/SupportType.h"

#include "ProjectSchema/NamedEnum.h"

namespace vantorel {
namespace io {

namespace {

NamedEnum<SupportType> const& SupportTypeNames()
{
    static NamedEnum<SupportType> const names = [] {
        NamedEnum<SupportType> table;
        table.Assign(SupportType::Bone, "bone");
        table.Assign(SupportType::Tooth, "tooth");
        // NotSet gets no entry, which is what keeps an unset support from being written; giving it
        // a name would remove that guard.
        table.Assign(SupportType::Mucosa, "mucosa");
        return table;
    }();
    return names;
}

} // namespace

void Process(Serializer& io_archive, SupportType const& i_value)
{
    SupportTypeNames().Write(io_archive, i_value);
}

void Process(Deserializer& io_archive, SupportType& o_value)
{
    SupportTypeNames().Read(io_archive, o_value);
}

} // namespace io
} // namespace vantorel
