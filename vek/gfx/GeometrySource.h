#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/RenderData.h"
#include "vek/gfx/VertexAttribute.h"
#include "vek/math3d/Rect.h"

#include <cstddef>
#include <memory>

namespace vek {

// Where one pass of a load writes: the limits of the pass and one output range per kind of data; an empty
// range was not requested. The sink does not own the memory.
class VEKGFX_EXPORT GeometrySink
{
public:
    GeometrySink(std::size_t i_maxPrimitives, renderdata::OutputRange<unsigned int> const& i_primitiveVertices,
                 std::size_t i_maxVertices, renderdata::OutputRange<renderdata::Vec3<float>> const& i_position3D,
                 renderdata::OutputRange<renderdata::Vec3<float>> const& i_normal,
                 renderdata::OutputRange<renderdata::Vec2<float>> const& i_texCoords2D,
                 renderdata::OutputRange<renderdata::Vec4<unsigned char>> const& i_color,
                 renderdata::OutputRange<float> const& i_scalar = renderdata::OutputRange<float>());

    std::size_t GetMaxPrimitives() const { return m_maxPrimitives; }
    renderdata::OutputRange<unsigned int> const& GetPrimitiveVertices() const { return m_primitiveVertices; }
    std::size_t GetMaxVertices() const { return m_maxVertices; }
    renderdata::OutputRange<renderdata::Vec3<float>> const& GetPosition3D() const { return m_position3D; }
    renderdata::OutputRange<renderdata::Vec3<float>> const& GetNormal() const { return m_normal; }
    renderdata::OutputRange<renderdata::Vec2<float>> const& GetTexCoords2D() const { return m_texCoords2D; }
    renderdata::OutputRange<renderdata::Vec4<unsigned char>> const& GetColor() const { return m_color; }
    renderdata::OutputRange<float> const& GetScalar() const { return m_scalar; }

    // The flag of every attribute range that is not empty.
    Flags<VertexAttribute> GetRequestedVertexAttributes() const;

private:
    std::size_t m_maxPrimitives;
    renderdata::OutputRange<unsigned int> m_primitiveVertices;
    std::size_t m_maxVertices;
    renderdata::OutputRange<renderdata::Vec3<float>> m_position3D;
    renderdata::OutputRange<renderdata::Vec3<float>> m_normal;
    renderdata::OutputRange<renderdata::Vec2<float>> m_texCoords2D;
    renderdata::OutputRange<renderdata::Vec4<unsigned char>> m_color;
    renderdata::OutputRange<float> m_scalar;
};

// Vertices, then primitives: what a pass wrote, is expected to write, or a load has written so far.
class GeometryLoadingProgress
{
public:
    GeometryLoadingProgress() = default;
    GeometryLoadingProgress(std::size_t i_vertices, std::size_t i_primitives)
        : m_vertices(i_vertices), m_primitives(i_primitives)
    {
    }

    std::size_t GetVerticesLoaded() const { return m_vertices; }
    std::size_t GetPrimitivesLoaded() const { return m_primitives; }

    GeometryLoadingProgress& operator+=(GeometryLoadingProgress const& i_other)
    {
        m_vertices += i_other.m_vertices;
        m_primitives += i_other.m_primitives;
        return *this;
    }

private:
    std::size_t m_vertices = 0;
    std::size_t m_primitives = 0;
};

inline GeometryLoadingProgress operator+(GeometryLoadingProgress i_left, GeometryLoadingProgress const& i_right)
{
    return i_left += i_right;
}

// A source's resume point between passes of one load; the consumer owns it, only its source reads it.
class IInternalGeometryLoadingProgress
{
public:
    virtual ~IInternalGeometryLoadingProgress() = default;
};

// Geometry the engine can load: it writes indices and vertex data into the ranges of a sink, in passes
// bounded by the sink's limits, keeping its resume point in the progress object the consumer hands back.
// Threads: sources are immutable; a load runs on one thread.
class VEKGFX_EXPORT IGeometrySource
{
public:
    virtual ~IGeometrySource() = default;

    virtual GeometryType GetGeometryType() const = 0;
    virtual bool HasSharedVertices() const = 0;
    virtual std::size_t GetUniqueVertexCount() const = 0;
    virtual std::size_t GetPrimitiveCount() const = 0;
    virtual GeometryLoadingProgress GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                                GeometrySink const& i_sink) const = 0;
    virtual Flags<VertexAttribute> GetAvailableVertexData() const = 0;
    virtual Rect<float, 3> GetBounds() const = 0;

    // What the next pass will write within the limits; throws std::logic_error when shared vertices are
    // asked of a source that has none.
    GeometryLoadingProgress GetEstimatedProgress(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                                 bool i_sharedVertices, std::size_t i_maxVertices,
                                                 std::size_t i_maxPrimitives) const;

protected:
    // By default the limits themselves.
    virtual GeometryLoadingProgress
    GetEstimatedProgress_(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress, bool i_sharedVertices,
                          std::size_t i_maxVertices, std::size_t i_maxPrimitives) const;
};

} // namespace vek
