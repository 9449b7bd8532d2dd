/*
 * Supplies the non-inline parts of geometry loading. A consumer's sink reports which attributes it
 * wants, judged by which output ranges hold anything, and a source answers progress estimates
 * through a checked public call that forwards to an overridable one. Attribute names come from a
 * plain lookup.
 */
#include "vek/gfx/GeometrySource.h"

#include <stdexcept>

namespace vek {

GeometrySink::GeometrySink(std::size_t i_maxPrimitives,
                           renderdata::OutputRange<unsigned int> const& i_primitiveVertices, std::size_t i_maxVertices,
                           renderdata::OutputRange<renderdata::Vec3<float>> const& i_position3D,
                           renderdata::OutputRange<renderdata::Vec3<float>> const& i_normal,
                           renderdata::OutputRange<renderdata::Vec2<float>> const& i_texCoords2D,
                           renderdata::OutputRange<renderdata::Vec4<unsigned char>> const& i_color,
                           renderdata::OutputRange<float> const& i_scalar)
    : m_maxPrimitives(i_maxPrimitives), m_primitiveVertices(i_primitiveVertices), m_maxVertices(i_maxVertices),
      m_position3D(i_position3D), m_normal(i_normal), m_texCoords2D(i_texCoords2D), m_color(i_color), m_scalar(i_scalar)
{
}

Flags<VertexAttribute> GeometrySink::GetRequestedVertexAttributes() const
{
    // An empty range is the only sign of "not wanted", so the flags cannot disagree with the
    // ranges. The index range has no flag and is not reported here.
    Flags<VertexAttribute> requested;
    if (!m_position3D.IsEmpty())
        requested |= VertexAttribute::Position3D;
    if (!m_normal.IsEmpty())
        requested |= VertexAttribute::Normal;
    if (!m_texCoords2D.IsEmpty())
        requested |= VertexAttribute::TextureCoords2D;
    if (!m_color.IsEmpty())
        requested |= VertexAttribute::VertexColor;
    if (!m_scalar.IsEmpty())
        requested |= VertexAttribute::VertexScalar;
    return requested;
}

GeometryLoadingProgress
IGeometrySource::GetEstimatedProgress(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                      bool i_sharedVertices, std::size_t i_maxVertices,
                                      std::size_t i_maxPrimitives) const
{
    // Checked in the non-virtual function so that an override of GetEstimatedProgress_ can rely on
    // it. Asking for unshared vertices passes for any source.
    if (i_sharedVertices && !HasSharedVertices())
        throw std::logic_error("asking for shared vertices but I ain't got none!");
    return GetEstimatedProgress_(io_progress, i_sharedVertices, i_maxVertices, i_maxPrimitives);
}

GeometryLoadingProgress IGeometrySource::GetEstimatedProgress_(std::unique_ptr<IInternalGeometryLoadingProgress>&, bool,
                                                               std::size_t i_maxVertices,
                                                               std::size_t i_maxPrimitives) const
{
    // An upper bound that ignores the resume point: limits of 300 vertices and 100 primitives give
    // exactly 300 and 100, even if less is left to load.
    return GeometryLoadingProgress(i_maxVertices, i_maxPrimitives);
}

char const* GetVertexAttributeName(VertexAttribute i_attribute)
{
    // Without a default label, a value outside the enumerators, such as several flags combined
    // into one, falls through to the throw.
    switch (i_attribute) {
    case VertexAttribute::Position3D:
        return "Position3D";
    case VertexAttribute::Normal:
        return "Normal";
    case VertexAttribute::TextureCoords2D:
        return "TextureCoords2D";
    case VertexAttribute::VertexColor:
        return "VertexColor";
    case VertexAttribute::VertexScalar:
        return "VertexScalar";
    }
    throw std::invalid_argument("unknown vertex attribute");
}

} // namespace vek
