#include "ProjectSchema/Scan.h"

#include "ProjectSchema/NamedEnum.h"

namespace vantorel {

Scan::Scan()
    : Orientation(vek::OrientedAxis3D(vek::Axis3D::X, false), vek::OrientedAxis3D(vek::Axis3D::Y, false),
                  vek::OrientedAxis3D(vek::Axis3D::Z, false))
{
}

const std::string& Scan::GetInternalName()
{
    static const std::string name("Scan");
    return name;
}

namespace io {

namespace {

const NamedEnum<Scan::CompressionType>& CompressionTypeNames()
{
    static const NamedEnum<Scan::CompressionType> names = [] {
        NamedEnum<Scan::CompressionType> table;
        table.Assign(Scan::CompressionType::Ct, "ct");
        table.Assign(Scan::CompressionType::Mr, "mr");
        table.Assign(Scan::CompressionType::Min, "min");
        table.Assign(Scan::CompressionType::Air, "air");
        table.Assign(Scan::CompressionType::None, "none");
        return table;
    }();
    return names;
}

} // namespace

void Process(Serializer& io_archive, const Scan::CompressionType& i_value)
{
    CompressionTypeNames().Write(io_archive, i_value);
}

void Process(Deserializer& io_archive, Scan::CompressionType& o_value)
{
    CompressionTypeNames().Read(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
