#include "ProjectSchema/Abutment.h"

#include "ProjectSchema/NamedEnum.h"

namespace vantorel {

const std::string& Abutment::GetInternalName()
{
    static const std::string name("Abutment");
    return name;
}

namespace io {

namespace {

const NamedEnum<enum Abutment::PlacementType>& PlacementTypeNames()
{
    static const NamedEnum<enum Abutment::PlacementType> names = [] {
        NamedEnum<enum Abutment::PlacementType> table;
        table.Assign(Abutment::PlacementType::Automatic, "automatic");
        table.Assign(Abutment::PlacementType::Lingual, "lingual");
        table.Assign(Abutment::PlacementType::Buccal, "buccal");
        table.Assign(Abutment::PlacementType::Custom, "custom");
        return table;
    }();
    return names;
}

} // namespace

void Process(Serializer& io_archive, const enum Abutment::PlacementType& i_value)
{
    PlacementTypeNames().Write(io_archive, i_value);
}

void Process(Deserializer& io_archive, enum Abutment::PlacementType& o_value)
{
    PlacementTypeNames().Read(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
