/*
 * Stores the reference to a mesh, meaning the counts and ids of its two fragments, through one
 * visitor for both directions. Vertices and triangles themselves do not pass through here.
 */
#include "ProjectSchema/Mesh.h"

#include "ProjectSchema/Process.h"

namespace vantorel {
namespace io {

namespace {

// Each count stands beside the id of its fragment; renaming or reordering an entry changes the
// written format.
template <class Archive, class Record> void MeshVisit(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("VerticesCount", io_record.VerticesCount));
    Process(io_archive, MakeNamedValue("VerticesId", io_record.VerticesId));
    Process(io_archive, MakeNamedValue("TrianglesCount", io_record.TrianglesCount));
    Process(io_archive, MakeNamedValue("TrianglesId", io_record.TrianglesId));
    Process(io_archive, MakeNamedValue("HasSharedVertices", io_record.HasSharedVertices));
}

} // namespace

void Process(Serializer& io_archive, Mesh const& i_value)
{
    MeshVisit(io_archive, i_value);
}

void Process(Deserializer& io_archive, Mesh& o_value)
{
    MeshVisit(io_archive, o_value);
}

} // namespace io
} // namespace vantorel
