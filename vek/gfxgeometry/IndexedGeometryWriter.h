#pragma once

#include "VekGfxGeometrySourcesExport.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/gfx/RenderData.h"
#include "vek/gfxgeometry/TIRenderLayerContainer.h"
#include "vek/gfxgeometry/VIRenderLayerContainer.h"
#include "vek/math3d/Polyline.h"

#include <cstdint>
#include <memory>

namespace vek {

class FaceVertexMesh;

// Copies mesh and polyline vertices with their render layers into a sink's output cursors. No routine checks
// the room left in the outputs: the caller sizes them.
namespace IndexedGeometryWriter {

// One cursor per vertex attribute; a cursor advances only when its attribute is written.
struct VEKGFXGEOMETRYSOURCES_EXPORT GeometrySinkOutputIterators
{
    renderdata::OutputIterator<renderdata::Vec3<float>> position;
    renderdata::OutputIterator<renderdata::Vec3<float>> normal;
    renderdata::OutputIterator<renderdata::Vec2<float>> texCoords;
    renderdata::OutputIterator<renderdata::Vec4<unsigned char>> color;
    renderdata::OutputIterator<float> scalar;

    // The begin cursors of the sink's five ranges.
    static GeometrySinkOutputIterators FromSink(GeometrySink const& i_sink);
};

// Channel i into byte i: the low 8 bits of trunc(channel × 255 + 0.5) in single precision, unclamped.
VEKGFXGEOMETRYSOURCES_EXPORT renderdata::Vec4<unsigned char> PackColor(Color const& i_color);

// Throws std::invalid_argument when a requested attribute other than Position3D has no layer, checking Normal,
// VertexColor, TextureCoords2D and VertexScalar in that order.
VEKGFXGEOMETRYSOURCES_EXPORT void ValidateInputAgainstFlags(Flags<VertexAttribute> i_flags,
                                                            VIRenderLayerContainer const& i_layers);
VEKGFXGEOMETRYSOURCES_EXPORT void ValidateInputAgainstFlags(Flags<VertexAttribute> i_flags,
                                                            TIRenderLayerContainer const& i_layers);

// Mesh vertices i_first .. i_last - 1, one each; table entry v becomes the output index of vertex v, counted
// from io_counter on. Throws std::invalid_argument for a null table.
VEKGFXGEOMETRYSOURCES_EXPORT void WriteVertexData(Flags<VertexAttribute> i_flags, FaceVertexMesh const& i_mesh,
                                                  std::uint64_t i_first, std::uint64_t i_last,
                                                  VIRenderLayerContainer const& i_layers, std::uint64_t& io_counter,
                                                  std::shared_ptr<TIIndexedLayer<unsigned long>> const& ip_table,
                                                  GeometrySinkOutputIterators& io_outputs);

// Three indices, through the table, for each of triangles i_first .. i_last - 1, in corner order.
VEKGFXGEOMETRYSOURCES_EXPORT void WriteTriangleIndexData(FaceVertexMesh const& i_mesh, std::uint64_t i_first,
                                                         std::uint64_t i_last,
                                                         std::shared_ptr<TIIndexedLayer<unsigned long>> ip_table,
                                                         renderdata::OutputIterator<unsigned int> o_indices);

// Triangles i_first .. i_last - 1 as three vertices each, from per-corner or per-vertex layers.
VEKGFXGEOMETRYSOURCES_EXPORT void WriteTriangleVertexData(Flags<VertexAttribute> i_flags, FaceVertexMesh const& i_mesh,
                                                          std::uint64_t i_first, std::uint64_t i_last,
                                                          TIRenderLayerContainer const& i_layers,
                                                          GeometrySinkOutputIterators& io_outputs);
VEKGFXGEOMETRYSOURCES_EXPORT void WriteTriangleVertexData(Flags<VertexAttribute> i_flags, FaceVertexMesh const& i_mesh,
                                                          std::uint64_t i_first, std::uint64_t i_last,
                                                          VIRenderLayerContainer const& i_layers,
                                                          GeometrySinkOutputIterators& io_outputs);

// The polyline's vertices at positions i_first to i_last of its index sequence, both included, each with the
// layer values of its point.
VEKGFXGEOMETRYSOURCES_EXPORT void WriteSegmentVertexData(Flags<VertexAttribute> i_flags,
                                                         Polyline<float, 3> const& i_polyline, std::uint64_t i_first,
                                                         std::uint64_t i_last, VIRenderLayerContainer const& i_layers,
                                                         GeometrySinkOutputIterators& io_outputs);

} // namespace IndexedGeometryWriter
} // namespace vek
