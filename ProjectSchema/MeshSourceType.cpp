/*
 * Stores the origin of a mesh as a lower-case name, with writing and reading both going through
 * one shared table.
 */
#include "ProjectSchema/MeshSourceType.h"

#include "ProjectSchema/NamedEnum.h"

namespace vantorel {
namespace io {

namespace {

// Created once on first call and const afterwards. Every enumerator has a name, Unknown included,
// so that value can be stored too.
NamedEnum<MeshSourceType> const& MeshSourceTypeNames()
{
    static NamedEnum<MeshSourceType> const names = [] {
        NamedEnum<MeshSourceType> table;
        table.Assign(MeshSourceType::Images, "images");
        table.Assign(MeshSourceType::Mask, "mask");
        table.Assign(MeshSourceType::File, "file");
        table.Assign(MeshSourceType::Mesh, "mesh");
        table.Assign(MeshSourceType::Unknown, "unknown");
        return table;
    }();
    return names;
}

} // namespace

void Process(Serializer& io_archive, MeshSourceType const& i_value)
{
    MeshSourceTypeNames().Write(io_archive, i_value);
}

void Process(Deserializer& io_archive, MeshSourceType& o_value)
{
    MeshSourceTypeNames().Read(io_archive, o_value);
}

} // namespace io
} // namespace vantorel
