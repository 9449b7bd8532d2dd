#include "ProjectSchema/VantorelGuide.h"

#include "ProjectSchema/NamedEnum.h"

namespace vantorel {

const std::string& VantorelGuide::GetInternalName()
{
    static const std::string name("VantorelGuide");
    return name;
}

namespace io {

namespace {

const NamedEnum<VantorelGuide::UndercutRemovalVectorType>& UndercutRemovalVectorTypeNames()
{
    static const NamedEnum<VantorelGuide::UndercutRemovalVectorType> names = [] {
        NamedEnum<VantorelGuide::UndercutRemovalVectorType> table;
        table.Assign(VantorelGuide::UndercutRemovalVectorType::Automatic, "automatic");
        table.Assign(VantorelGuide::UndercutRemovalVectorType::CustomAngle, "custom_angle");
        table.Assign(VantorelGuide::UndercutRemovalVectorType::CustomVector, "custom_vector");
        return table;
    }();
    return names;
}

const NamedEnum<VantorelGuide::OverlapType>& OverlapTypeNames()
{
    static const NamedEnum<VantorelGuide::OverlapType> names = [] {
        NamedEnum<VantorelGuide::OverlapType> table;
        table.Assign(VantorelGuide::OverlapType::Automatic, "automatic");
        table.Assign(VantorelGuide::OverlapType::Custom, "custom");
        return table;
    }();
    return names;
}

} // namespace

void Process(Serializer& io_archive, const VantorelGuide::UndercutRemovalVectorType& i_value)
{
    UndercutRemovalVectorTypeNames().Write(io_archive, i_value);
}

void Process(Deserializer& io_archive, VantorelGuide::UndercutRemovalVectorType& o_value)
{
    UndercutRemovalVectorTypeNames().Read(io_archive, o_value);
}

void Process(Serializer& io_archive, const VantorelGuide::OverlapType& i_value)
{
    OverlapTypeNames().Write(io_archive, i_value);
}

void Process(Deserializer& io_archive, VantorelGuide::OverlapType& o_value)
{
    OverlapTypeNames().Read(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
