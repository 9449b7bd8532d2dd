#include "ProjectSchema/Tube.h"

#include "ProjectSchema/NamedEnum.h"

namespace vantorel {

const std::string& Tube::GetInternalName()
{
    static const std::string name("Tube");
    return name;
}

namespace io {

namespace {

const NamedEnum<Tube::TubeType>& TubeTypeNames()
{
    static const NamedEnum<Tube::TubeType> names = [] {
        NamedEnum<Tube::TubeType> table;
        table.Assign(Tube::TubeType::Safe, "safe");
        table.Assign(Tube::TubeType::Regular, "regular");
        table.Assign(Tube::TubeType::Fixation, "fixation");
        table.Assign(Tube::TubeType::Dummy, "dummy");
        return table;
    }();
    return names;
}

} // namespace

void Process(Serializer& io_archive, const Tube::TubeType& i_value)
{
    TubeTypeNames().Write(io_archive, i_value);
}

void Process(Deserializer& io_archive, Tube::TubeType& o_value)
{
    TubeTypeNames().Read(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
