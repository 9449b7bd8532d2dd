#pragma once

#include "VekGfxGeometrySourcesExport.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "vek/gfxgeometry/IndexedGeometryWriter.h"
#include "vek/gfxgeometry/TIRenderLayerContainer.h"

#include <cstdint>
#include <memory>

namespace vek {

// Writes one triangle, picked by index, as three vertices from per-corner layers: exactly the attributes whose
// flag is true (positions, normals, texture coordinates, colours, scalars). It makes no checks: the caller has
// compared the request with the layers. Every member adds 3 to the vertex count, the one that writes nothing too.
template <bool Position, bool Normal, bool Texcoords, bool Colors, bool Scalars> struct TriangleWriterByIndex
{
    static void Write(IndexedGeometryWriter::GeometrySinkOutputIterators& io_outputs,
                      TIRenderLayerContainer const& i_layers, std::shared_ptr<FaceVertexMesh> const& ip_mesh,
                      std::uint64_t i_triangle, std::uint64_t& io_vertexCount)
    {
        FaceVertexMesh::Triangle const& corners = ip_mesh->GetTriangle(i_triangle);
        for (std::size_t corner = 0; corner < 3; ++corner) {
            if constexpr (Position) {
                Point<float, 3> const& point = ip_mesh->GetPoint(corners.GetVertexIndex(corner));
                io_outputs.position.Write({point[0], point[1], point[2]});
            }
            if constexpr (Normal) {
                Vector<float, 3> const normal = i_layers.GetNormalLayer()->GetValueAt(i_triangle)[corner];
                io_outputs.normal.Write({normal[0], normal[1], normal[2]});
            }
            if constexpr (Texcoords) {
                Vector<float, 2> const texcoords = i_layers.GetTexcoordLayer()->GetValueAt(i_triangle)[corner];
                io_outputs.texCoords.Write({texcoords[0], texcoords[1]});
            }
            if constexpr (Colors)
                io_outputs.color.Write(
                    IndexedGeometryWriter::PackColor(i_layers.GetColorLayer()->GetValueAt(i_triangle)[corner]));
            if constexpr (Scalars)
                io_outputs.scalar.Write(i_layers.GetScalarLayer()->GetValueAt(i_triangle)[corner]);
        }
        io_vertexCount += 3;
    }
};

using TriangleWriter = void (*)(IndexedGeometryWriter::GeometrySinkOutputIterators&, TIRenderLayerContainer const&,
                                std::shared_ptr<FaceVertexMesh> const&, std::uint64_t, std::uint64_t&);

// The member whose five flags equal the requested Position3D, Normal, TextureCoords2D, VertexColor and
// VertexScalar bits; other bits are ignored.
VEKGFXGEOMETRYSOURCES_EXPORT TriangleWriter GetTriangleWriter(Flags<VertexAttribute> i_requested);

} // namespace vek
