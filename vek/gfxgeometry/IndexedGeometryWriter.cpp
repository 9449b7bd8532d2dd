/*
 * Copies points of meshes and polylines, with the layer values that belong to them, into the
 * attribute cursors of a sink. The attribute writers first check that the requested layers exist,
 * then turn the flags into layer pointers once, so the loops only test those pointers. For indexed
 * output WriteVertexData runs first and records in the table where a vertex landed;
 * WriteTriangleIndexData then translates mesh corners through that table. The other writers need
 * no table, since they repeat a vertex for each corner or position that uses it. Attribute cursors
 * are passed by reference, so consecutive calls append.
 */
#include "vek/gfxgeometry/IndexedGeometryWriter.h"

#include "VekMesh3D/FaceVertexMesh.h"

#include <cmath>
#include <stdexcept>

namespace vek {
namespace IndexedGeometryWriter {

namespace {

// Compares with the attribute and not with zero, so an attribute made of several bits counts as
// requested only when all of them are set.
bool Has(Flags<VertexAttribute> i_flags, VertexAttribute i_attribute)
{
    return (i_flags & i_attribute) == Flags<VertexAttribute>(i_attribute);
}

unsigned char PackChannel(float i_channel)
{
    // Adding 0.5 before truncation rounds a channel from 0 to 1 to the nearest step: 0.5 gives
    // 128.0 and byte 128, 1.0 gives 255.5 and byte 255. Values outside that range wrap and don't
    // saturate: 2.0 gives 510, whose low byte is 254, and -1.0 gives -254, whose low byte is 2.
    // The test below is written negated so that NaN, which fails every comparison, also ends as 0.
    float const scaled = i_channel * 255.0f + 0.5f;
    // Out of the integer range the low byte means nothing; converting would be undefined.
    if (!(std::fabs(scaled) < 9.0e18f))
        return 0;
    return static_cast<unsigned char>(static_cast<std::int64_t>(scaled) & 0xff);
}

// Serves both container kinds through their common getters. It checks that a layer is present, not
// how long it is, and leaves out Position3D because points come from the mesh or polyline. The
// writers call it before their first write, so a missing layer leaves the outputs untouched.
template <class Container> void Validate(Flags<VertexAttribute> i_flags, Container const& i_layers)
{
    if (Has(i_flags, VertexAttribute::Normal) && !i_layers.GetNormalLayer())
        throw std::invalid_argument("If you want to write vertex normal data you must pass a valid normals layer");
    if (Has(i_flags, VertexAttribute::VertexColor) && !i_layers.GetColorLayer())
        throw std::invalid_argument("If you want to write vertex color data you must pass a valid color layer");
    if (Has(i_flags, VertexAttribute::TextureCoords2D) && !i_layers.GetTexcoordLayer())
        throw std::invalid_argument(
            "If you want to write vertex texture coordinate data you must pass a valid texture layer");
    if (Has(i_flags, VertexAttribute::VertexScalar) && !i_layers.GetScalarLayer())
        throw std::invalid_argument("If you want to write vertex scalar data you must pass a valid scalar layer");
}

renderdata::Vec3<float> ToVec3(Point<float, 3> const& i_point)
{
    return {i_point[0], i_point[1], i_point[2]};
}

renderdata::Vec3<float> ToVec3(Vector<float, 3> const& i_vector)
{
    return {i_vector[0], i_vector[1], i_vector[2]};
}

renderdata::Vec2<float> ToVec2(Vector<float, 2> const& i_vector)
{
    return {i_vector[0], i_vector[1]};
}

// The layers of a per-vertex container, taken once per call: writes the requested attributes of one point.
class VertexWriter
{
public:
    // A pointer stays null when its attribute isn't requested, and Write takes null as "skip". A
    // layer that is requested but missing would be skipped just as silently, so Validate has to
    // run first. The pointers don't own the layers: the container must outlive the writer.
    VertexWriter(Flags<VertexAttribute> i_flags, VIRenderLayerContainer const& i_layers)
        : m_position(Has(i_flags, VertexAttribute::Position3D)),
          mp_normals(Has(i_flags, VertexAttribute::Normal) ? i_layers.GetNormalLayer().get() : nullptr),
          mp_colors(Has(i_flags, VertexAttribute::VertexColor) ? i_layers.GetColorLayer().get() : nullptr),
          mp_texcoords(Has(i_flags, VertexAttribute::TextureCoords2D) ? i_layers.GetTexcoordLayer().get() : nullptr),
          mp_scalars(Has(i_flags, VertexAttribute::VertexScalar) ? i_layers.GetScalarLayer().get() : nullptr)
    {
    }

    // i_index is the point's index in the mesh or polyline and selects the layer entry. It isn't
    // the position in the output, which the cursors keep.
    void Write(Point<float, 3> const& i_point, std::size_t i_index, GeometrySinkOutputIterators& io_outputs) const
    {
        if (m_position)
            io_outputs.position.Write(ToVec3(i_point));
        if (mp_normals)
            io_outputs.normal.Write(ToVec3(mp_normals->GetValueAt(i_index)));
        if (mp_texcoords)
            io_outputs.texCoords.Write(ToVec2(mp_texcoords->GetValueAt(i_index)));
        if (mp_colors)
            io_outputs.color.Write(PackColor(mp_colors->GetValueAt(i_index)));
        if (mp_scalars)
            io_outputs.scalar.Write(mp_scalars->GetValueAt(i_index));
    }

private:
    bool m_position;
    VIRenderLayerContainer::NormalLayer const* mp_normals;
    VIRenderLayerContainer::ColorLayer const* mp_colors;
    VIRenderLayerContainer::TexcoordLayer const* mp_texcoords;
    VIRenderLayerContainer::ScalarLayer const* mp_scalars;
};

} // namespace

GeometrySinkOutputIterators GeometrySinkOutputIterators::FromSink(GeometrySink const& i_sink)
{
    return GeometrySinkOutputIterators{i_sink.GetPosition3D().begin(), i_sink.GetNormal().begin(),
                                       i_sink.GetTexCoords2D().begin(), i_sink.GetColor().begin(),
                                       i_sink.GetScalar().begin()};
}

renderdata::Vec4<unsigned char> PackColor(Color const& i_color)
{
    return {PackChannel(i_color.red), PackChannel(i_color.green), PackChannel(i_color.blue),
            PackChannel(i_color.alpha)};
}

void ValidateInputAgainstFlags(Flags<VertexAttribute> i_flags, VIRenderLayerContainer const& i_layers)
{
    Validate(i_flags, i_layers);
}

void ValidateInputAgainstFlags(Flags<VertexAttribute> i_flags, TIRenderLayerContainer const& i_layers)
{
    Validate(i_flags, i_layers);
}

void WriteVertexData(Flags<VertexAttribute> i_flags, FaceVertexMesh const& i_mesh, std::uint64_t i_first,
                     std::uint64_t i_last, VIRenderLayerContainer const& i_layers, std::uint64_t& io_counter,
                     std::shared_ptr<TIIndexedLayer<unsigned long>> const& ip_table,
                     GeometrySinkOutputIterators& io_outputs)
{
    Validate(i_flags, i_layers);
    if (!ip_table)
        throw std::invalid_argument("If you want to write vertex index data you must pass a valid index layer");
    VertexWriter const writer(i_flags, i_layers);
    for (std::uint64_t vertex = i_first; vertex < i_last; ++vertex) {
        writer.Write(i_mesh.GetPoint(vertex), vertex, io_outputs);
        // With io_counter at 10, vertices 4 and 5 get the table entries 10 and 11, and the counter
        // ends at 12. The caller carries it from one range to the next so that the output indices
        // keep counting.
        ip_table->SetValueAt(vertex, io_counter);
        ++io_counter;
    }
}

// Reads the table entry of each vertex these triangles use, so WriteVertexData must have covered
// those vertices before. With entries 10, 11 and 12 for vertices 4, 5 and 6, a triangle (6, 4, 5)
// writes 12, 10, 11. Entries are narrowed to unsigned int, so output indices must fit that type.
void WriteTriangleIndexData(FaceVertexMesh const& i_mesh, std::uint64_t i_first, std::uint64_t i_last,
                            std::shared_ptr<TIIndexedLayer<unsigned long>> ip_table,
                            renderdata::OutputIterator<unsigned int> o_indices)
{
    if (!ip_table)
        throw std::invalid_argument("If you want to write vertex index data you must pass a valid index layer");
    for (std::uint64_t triangle = i_first; triangle < i_last; ++triangle) {
        FaceVertexMesh::Triangle const& corners = i_mesh.GetTriangle(triangle);
        for (std::size_t corner = 0; corner < 3; ++corner)
            o_indices.Write(static_cast<unsigned int>(ip_table->GetValueAt(corners.GetVertexIndex(corner))));
    }
}

// Layer values are looked up by triangle and corner, while the position goes through the corner's
// vertex index. A range from 2 to 4 covers triangles 2 and 3 and writes six values per requested
// attribute.
void WriteTriangleVertexData(Flags<VertexAttribute> i_flags, FaceVertexMesh const& i_mesh, std::uint64_t i_first,
                             std::uint64_t i_last, TIRenderLayerContainer const& i_layers,
                             GeometrySinkOutputIterators& io_outputs)
{
    Validate(i_flags, i_layers);
    bool const position = Has(i_flags, VertexAttribute::Position3D);
    auto const* normals = Has(i_flags, VertexAttribute::Normal) ? i_layers.GetNormalLayer().get() : nullptr;
    auto const* colors = Has(i_flags, VertexAttribute::VertexColor) ? i_layers.GetColorLayer().get() : nullptr;
    auto const* texcoords =
        Has(i_flags, VertexAttribute::TextureCoords2D) ? i_layers.GetTexcoordLayer().get() : nullptr;
    auto const* scalars = Has(i_flags, VertexAttribute::VertexScalar) ? i_layers.GetScalarLayer().get() : nullptr;
    for (std::uint64_t triangle = i_first; triangle < i_last; ++triangle) {
        FaceVertexMesh::Triangle const& corners = i_mesh.GetTriangle(triangle);
        for (std::size_t corner = 0; corner < 3; ++corner) {
            if (position)
                io_outputs.position.Write(ToVec3(i_mesh.GetPoint(corners.GetVertexIndex(corner))));
            if (normals)
                io_outputs.normal.Write(ToVec3(normals->GetValueAt(triangle)[corner]));
            if (texcoords)
                io_outputs.texCoords.Write(ToVec2(texcoords->GetValueAt(triangle)[corner]));
            if (colors)
                io_outputs.color.Write(PackColor(colors->GetValueAt(triangle)[corner]));
            if (scalars)
                io_outputs.scalar.Write(scalars->GetValueAt(triangle)[corner]);
        }
    }
}

// Here the layers are looked up by vertex index, so a vertex shared by two triangles is written
// twice with the same values.
void WriteTriangleVertexData(Flags<VertexAttribute> i_flags, FaceVertexMesh const& i_mesh, std::uint64_t i_first,
                             std::uint64_t i_last, VIRenderLayerContainer const& i_layers,
                             GeometrySinkOutputIterators& io_outputs)
{
    Validate(i_flags, i_layers);
    VertexWriter const writer(i_flags, i_layers);
    for (std::uint64_t triangle = i_first; triangle < i_last; ++triangle) {
        FaceVertexMesh::Triangle const& corners = i_mesh.GetTriangle(triangle);
        for (std::size_t corner = 0; corner < 3; ++corner) {
            std::uint32_t const vertex = corners.GetVertexIndex(corner);
            writer.Write(i_mesh.GetPoint(vertex), vertex, io_outputs);
        }
    }
}

void WriteSegmentVertexData(Flags<VertexAttribute> i_flags, Polyline<float, 3> const& i_polyline, std::uint64_t i_first,
                            std::uint64_t i_last, VIRenderLayerContainer const& i_layers,
                            GeometrySinkOutputIterators& io_outputs)
{
    Validate(i_flags, i_layers);
    VertexWriter const writer(i_flags, i_layers);
    std::vector<std::uint32_t> const& indices = i_polyline.GetData()->GetIndices();
    std::vector<Point<float, 3>> const& points = i_polyline.GetData()->GetPoints()->GetPoints();
    // The end is included because n segments have n + 1 vertices: 0 to 2 writes three. at() throws
    // std::out_of_range for a bad position or point index, by which time the earlier vertices are
    // already written.
    for (std::uint64_t position = i_first; position <= i_last; ++position) {
        std::uint32_t const point = indices.at(position);
        writer.Write(points.at(point), point, io_outputs);
    }
}

} // namespace IndexedGeometryWriter
} // namespace vek
