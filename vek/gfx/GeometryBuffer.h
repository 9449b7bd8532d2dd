#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/gfx/IGeometryBuffer.h"
#include "vek/gfx/VertexFormat.h"

#include <cstdint>
#include <map>
#include <memory>

namespace vek {

class Device;
class GLArray;
class GLBuffer;

// One pass of a geometry source in GL memory: a vertex array, one interleaved vertex buffer and, for
// sources with shared vertices, a buffer of 32-bit indices. The source writes straight into the mapped
// buffers.
// Threads: the thread that holds the device's context.
class VEKGFX_EXPORT GeometryBuffer : public IGeometryBuffer
{
public:
    // Makes the vertex array: needs the device's context current. Throws std::invalid_argument for null.
    static std::shared_ptr<GeometryBuffer> Create(std::shared_ptr<Device> ip_device, GeometryType i_type);
    ~GeometryBuffer() override;
    GeometryBuffer(GeometryBuffer const&) = delete;
    GeometryBuffer& operator=(GeometryBuffer const&) = delete;

    std::shared_ptr<Device> GetDevice() const override { return mp_device; }
    GeometryType GetGeometryType() const override { return m_type; }
    // One pass; what it did not deliver is not loaded.
    void Load(IGeometrySource const& i_source, Flags<VertexAttribute> i_attributes) override;
    // Loads the pass after i_loaded of one load; returns what it delivered. A failed pass throws and keeps
    // the previous contents.
    GeometryLoadingProgress LoadPart(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                     IGeometrySource const& i_source, Flags<VertexAttribute> i_attributes,
                                     GeometryLoadingProgress const& i_loaded);
    // Back to nothing; the GL objects stay.
    void Clear();
    std::size_t GetPrimitiveCount() const override { return m_primitives; }
    VertexFormat const& GetVertexFormat() const override { return m_format; }
    Rect<float, 3> GetBounds() const override { return m_bounds; }

    static std::uint64_t GetMaxSharedVertexCount() { return std::uint64_t(1) << 32; }
    // The primitives one pass asks for at most, so that its vertex and index counts fit GL's signed
    // 32-bit draw count.
    static std::uint64_t GetMaxPrimitivesPerPass(GeometryType i_type);
    static std::uint64_t GetRemainingVertexCount(IGeometrySource const& i_source,
                                                 GeometryLoadingProgress const& i_loaded);
    static std::uint64_t GetExplicitVertexCountForPrimitives(IGeometrySource const& i_source,
                                                             std::uint64_t i_primitives);
    static std::uint64_t EstimatePrimitiveCountForVertices(IGeometrySource const& i_source, std::uint64_t i_vertices);
    static renderdata::OutputRange<unsigned int> GetIndexOutputRange(char* ip_data, std::size_t i_bytes);

protected:
    void Send(Flags<VertexAttribute> i_requiredAttributes) const override;

private:
    GeometryBuffer(std::shared_ptr<Device> ip_device, GeometryType i_type);

    void ConfigureVertexArray(GLArray& io_array, Flags<VertexAttribute> i_attributes) const;
    GLArray const& GetArrayFor(Flags<VertexAttribute> i_requiredAttributes) const;
    void ReleaseArray(GLArray const& i_array) const;
    void DropExtraArrays() const;

    std::shared_ptr<Device> mp_device;
    GeometryType m_type;
    std::unique_ptr<GLArray> mp_array;
    std::unique_ptr<GLBuffer> mp_indexBuffer;
    std::unique_ptr<GLBuffer> mp_vertexBuffer;
    VertexFormat m_format;
    std::size_t m_primitives = 0;
    std::size_t m_vertices = 0;
    Rect<float, 3> m_bounds;
    // For programs whose attributes are not the leading ones of the format: one vertex array per attribute
    // set, feeding just those attributes at locations 0, 1, ...; made on first use, dropped by each load.
    mutable std::map<Flags<VertexAttribute>::Bits, std::unique_ptr<GLArray>> m_extraArrays;
};

// Loads a source to the end, one GeometryBuffer per pass, and draws the segments in load order.
class VEKGFX_EXPORT SegmentedGeometryBuffer : public IGeometryBuffer
{
public:
    static std::shared_ptr<SegmentedGeometryBuffer> Create(std::shared_ptr<Device> ip_device, GeometryType i_type);

    std::shared_ptr<Device> GetDevice() const override { return mp_device; }
    GeometryType GetGeometryType() const override { return m_type; }
    void Load(IGeometrySource const& i_source, Flags<VertexAttribute> i_attributes) override;
    std::size_t GetPrimitiveCount() const override;
    VertexFormat const& GetVertexFormat() const override { return m_format; }
    Rect<float, 3> GetBounds() const override;
    std::size_t GetSegmentCount() const { return m_segments.size(); }

protected:
    void Send(Flags<VertexAttribute> i_requiredAttributes) const override;

private:
    SegmentedGeometryBuffer(std::shared_ptr<Device> ip_device, GeometryType i_type);

    std::shared_ptr<Device> mp_device;
    std::vector<std::shared_ptr<GeometryBuffer>> m_segments;
    VertexFormat m_format;
    GeometryType m_type;
};

} // namespace vek
