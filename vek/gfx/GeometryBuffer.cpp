/*
 * Fills GL buffers by mapping them and letting a geometry source write into them, then draws them
 * through vertex arrays. LoadPart carries out a pass: it sizes new buffers from the source's
 * estimate, maps, fills and unmaps them, and replaces the old contents after that has succeeded.
 * GeometryBuffer::Load runs a single pass, while SegmentedGeometryBuffer::Load repeats passes,
 * handing the progress along, and keeps a buffer for each one that delivered primitives. Drawing
 * goes through Send, which chooses a vertex array that matches the program's attributes; those
 * arrays refer to the current buffers and format, so a load has to rebuild them.
 */
#include "vek/gfx/GeometryBuffer.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/Internal/GLArray.h"
#include "vek/gfx/Internal/GLBuffer.h"
#include "vek/gfx/Internal/GeometryTypeFunctions.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"
#include "vek/logging/DefaultLog.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace vek {

namespace {

// 2147483647, the largest GLsizei. Kept in 64 bits so that comparisons with large primitive counts
// do not overflow.
constexpr std::uint64_t kMaxDrawCount = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());

// The arguments of glVertexAttribPointer that depend on the attribute alone; stride and offset
// come from the vertex format.
struct ArraySetup
{
    GLint components;
    GLenum type;
    GLboolean normalized;
};

ArraySetup GetArraySetup(VertexAttribute i_attribute)
{
    switch (i_attribute) {
    case VertexAttribute::Position3D:
    case VertexAttribute::Normal:
        return {3, GL_FLOAT, GL_FALSE};
    case VertexAttribute::TextureCoords2D:
        return {2, GL_FLOAT, GL_FALSE};
    case VertexAttribute::VertexColor:
        // Normalised, so the shader sees the bytes 0 to 255 as 0.0 to 1.0.
        return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case VertexAttribute::VertexScalar:
        return {1, GL_FLOAT, GL_FALSE};
    }
    // Reached by a value outside the cases above, such as an enumerator added without an entry
    // here.
    throw std::invalid_argument("attempt to get size of unknown vertex attribute");
}

// A strided view of one attribute inside the interleaved vertices. An unmapped buffer or an
// attribute absent from the format gives an empty range, and that test comes before the modulo,
// which must not see a stride of zero.
template <class T>
renderdata::OutputRange<T> AttributeRange(char* ip_mapped, std::uint64_t i_bytes, VertexFormat const& i_format,
                                          VertexAttribute i_attribute)
{
    if (!ip_mapped || !i_format.HasAttribute(i_attribute))
        return renderdata::OutputRange<T>();
    std::size_t const stride = i_format.GetSize();
    std::size_t const offset = i_format.GetOffset(i_attribute);
    // Drops a partial vertex at the end: 100 bytes at a stride of 24 give 96, so 4 vertices. Begin
    // and end carry the same offset and therefore lie a whole number of strides apart.
    std::size_t const used = static_cast<std::size_t>(i_bytes - i_bytes % stride);
    return renderdata::OutputRange<T>(renderdata::OutputIterator<T>(ip_mapped, offset, stride),
                                      renderdata::OutputIterator<T>(ip_mapped + used, offset, stride));
}

// Whether the attributes are the first ones of the format in value order, so that a program's consecutive
// locations meet the format's arrays.
bool AreLeadingAttributes(Flags<VertexAttribute> i_attributes, VertexFormat const& i_format)
{
    // Walks both sets in step. With a format of position, normal and texture coordinates, asking
    // for position and normal matches, while position and texture coordinates fails at the second
    // step, where the format has the normal. After a mismatch the flag stays false, as the
    // callback cannot end the loop.
    auto attribute = i_format.BeginAttributes();
    bool leading = true;
    ForEachVertexAttribute::In(i_attributes, [&](VertexAttribute i_attribute) {
        if (!leading || attribute == i_format.EndAttributes() || *attribute != i_attribute)
            leading = false;
        else
            ++attribute;
    });
    return leading;
}

} // namespace

GeometryBuffer::GeometryBuffer(std::shared_ptr<Device> ip_device, GeometryType i_type)
    : mp_device(std::move(ip_device)), m_type(i_type)
{
    // Checked before the vertex array is made; the other methods use mp_device without testing it.
    if (!mp_device)
        throw std::invalid_argument("ip_device cannot be null");
    mp_array = std::make_unique<GLArray>();
}

std::shared_ptr<GeometryBuffer> GeometryBuffer::Create(std::shared_ptr<Device> ip_device, GeometryType i_type)
{
    // The constructor is private, which rules out std::make_shared.
    return std::shared_ptr<GeometryBuffer>(new GeometryBuffer(std::move(ip_device), i_type));
}

// The arrays are released while the device and the GLArray objects still exist, since members are
// destroyed after this body.
GeometryBuffer::~GeometryBuffer()
{
    DropExtraArrays();
    ReleaseArray(*mp_array);
}

void GeometryBuffer::ReleaseArray(GLArray const& i_array) const
{
    mp_device->GetContextState()->VertexArrayBinding.ReleaseObject(i_array.GetVertexArrayObject());
}

// Releases the arrays through the context state first, because clearing the map destroys the
// GLArray objects whose names that needs.
void GeometryBuffer::DropExtraArrays() const
{
    for (auto const& extra : m_extraArrays)
        ReleaseArray(*extra.second);
    m_extraArrays.clear();
}

void GeometryBuffer::Load(IGeometrySource const& i_source, Flags<VertexAttribute> i_attributes)
{
    // Fresh progress for each call, so a load starts at the first primitive and does not resume an
    // earlier one.
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    LoadPart(progress, i_source, i_attributes, GeometryLoadingProgress());
}

// The format and the buffers are kept, so Send still accepts the same attributes afterwards.
void GeometryBuffer::Clear()
{
    m_primitives = 0;
    m_vertices = 0;
    m_bounds = Rect<float, 3>();
}

// Inverts the vertex count of each type. Triangles allow 2147483647 / 3 = 715827882, which need
// 2147483646 vertices; a line strip of n segments needs n + 1 vertices, hence the minus one.
std::uint64_t GeometryBuffer::GetMaxPrimitivesPerPass(GeometryType i_type)
{
    switch (i_type) {
    case GeometryType::Triangles:
        return kMaxDrawCount / 3;
    case GeometryType::LineStrip:
        return kMaxDrawCount - 1;
    case GeometryType::Lines:
        return kMaxDrawCount / 2;
    }
    throw std::invalid_argument("Unknown geometry type to give element counts for");
}

// The inner minimum keeps the unsigned subtraction from wrapping when more is reported loaded than
// the source has. With 10 triangles and 4 loaded, 6 remain and need 18 vertices, or 8 if the
// source shares 8 unique ones.
std::uint64_t GeometryBuffer::GetRemainingVertexCount(IGeometrySource const& i_source,
                                                      GeometryLoadingProgress const& i_loaded)
{
    std::uint64_t const primitives = i_source.GetPrimitiveCount();
    std::uint64_t const remaining = primitives - std::min<std::uint64_t>(primitives, i_loaded.GetPrimitivesLoaded());
    std::uint64_t const vertices = GeometryTypeVertexCount(i_source.GetGeometryType(), remaining);
    return i_source.HasSharedVertices() ? std::min<std::uint64_t>(vertices, i_source.GetUniqueVertexCount()) : vertices;
}

// Counts as if no vertex were shared, even for a source that does share them.
std::uint64_t GeometryBuffer::GetExplicitVertexCountForPrimitives(IGeometrySource const& i_source,
                                                                  std::uint64_t i_primitives)
{
    return GeometryTypeVertexCount(i_source.GetGeometryType(), i_primitives);
}

std::uint64_t GeometryBuffer::EstimatePrimitiveCountForVertices(IGeometrySource const& i_source,
                                                                std::uint64_t i_vertices)
{
    return GeometryTypePrimitiveCountEstimate(i_source.GetGeometryType(), i_vertices);
}

// Rounds down to whole indices: with 4-byte indices, 14 bytes give 12, so 3 indices. A null
// pointer, as LoadPart passes for sources without shared vertices, gives an empty range.
renderdata::OutputRange<unsigned int> GeometryBuffer::GetIndexOutputRange(char* ip_data, std::size_t i_bytes)
{
    if (!ip_data)
        return renderdata::OutputRange<unsigned int>();
    std::size_t const used = i_bytes - i_bytes % sizeof(unsigned int);
    return renderdata::OutputRange<unsigned int>(
        renderdata::OutputIterator<unsigned int>(ip_data, sizeof(unsigned int)),
        renderdata::OutputIterator<unsigned int>(ip_data + used, sizeof(unsigned int)));
}

GeometryLoadingProgress GeometryBuffer::LoadPart(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                                 IGeometrySource const& i_source, Flags<VertexAttribute> i_attributes,
                                                 GeometryLoadingProgress const& i_loaded)
{
    if (!IsSubset(i_attributes, i_source.GetAvailableVertexData()))
        throw std::invalid_argument("vertex attribute requested that geometry source cannot provide");
    bool const shared = i_source.HasSharedVertices();
    // An empty source is not an error: it empties this buffer and reports zero progress, which the
    // loop in SegmentedGeometryBuffer::Load takes as its signal to stop.
    if (i_source.GetPrimitiveCount() == 0 || (shared && i_source.GetUniqueVertexCount() == 0)) {
        DefaultLog::Start(Log::Warning) << "Attempting to load empty geometry source into GeometryBuffer" << std::endl;
        Clear();
        return GeometryLoadingProgress();
    }

    VertexFormat format(i_attributes);
    GeometryType const type = i_source.GetGeometryType();
    std::uint64_t const primitives = i_source.GetPrimitiveCount();
    // Counted in 64 bits, and one pass never asks for more than one draw call can count.
    std::uint64_t const remaining =
        std::min(primitives - std::min<std::uint64_t>(primitives, i_loaded.GetPrimitivesLoaded()),
                 GetMaxPrimitivesPerPass(type));
    // The most vertices this pass can use. 1000 triangles need 3000, but with 500 shared vertices
    // the budget falls to 500; the further cap of 2^32 is the number of vertices a 32-bit index
    // can address.
    std::uint64_t budget = GeometryTypeVertexCount(type, remaining);
    if (shared)
        budget =
            std::min({budget, static_cast<std::uint64_t>(i_source.GetUniqueVertexCount()), GetMaxSharedVertexCount()});

    GeometryLoadingProgress const estimate = i_source.GetEstimatedProgress(
        io_progress, shared, static_cast<std::size_t>(budget), static_cast<std::size_t>(remaining));
    // The estimate sets the capacities but may not raise them above what was asked for, which
    // keeps the allocations and the draw count within the limits worked out above.
    std::size_t const maxPrimitives = std::min<std::size_t>(estimate.GetPrimitivesLoaded(), remaining);
    std::size_t const maxVertices = std::min<std::size_t>(estimate.GetVerticesLoaded(), budget);

    // The new buffers live in locals until the source has finished, so a failure before then
    // leaves the members as they were. A null indices or vertices pointer below means that buffer
    // is not mapped.
    std::unique_ptr<GLBuffer> indexBuffer;
    char* indices = nullptr;
    if (shared) {
        indexBuffer = std::make_unique<GLBuffer>();
        // Sized by primitives, not by unique vertices: 100 triangles take 300 indices however many
        // vertices they share.
        indexBuffer->Allocate(GeometryTypeVertexCount(type, maxPrimitives) * sizeof(unsigned int));
        if (indexBuffer->GetSize() > 0)
            indices = static_cast<char*>(indexBuffer->Lock());
    }
    auto vertexBuffer = std::make_unique<GLBuffer>();
    vertexBuffer->Allocate(format.GetSize() * maxVertices);
    // GL refuses to map an empty store: a pass that expects nothing maps nothing.
    char* vertices = vertexBuffer->GetSize() > 0 ? static_cast<char*>(vertexBuffer->Lock()) : nullptr;

    GeometryLoadingProgress delivered;
    try {
        std::uint64_t const vertexBytes = vertexBuffer->GetSize();
        GeometrySink const sink(
            maxPrimitives, GetIndexOutputRange(indices, indexBuffer ? indexBuffer->GetSize() : 0), maxVertices,
            AttributeRange<renderdata::Vec3<float>>(vertices, vertexBytes, format, VertexAttribute::Position3D),
            AttributeRange<renderdata::Vec3<float>>(vertices, vertexBytes, format, VertexAttribute::Normal),
            AttributeRange<renderdata::Vec2<float>>(vertices, vertexBytes, format, VertexAttribute::TextureCoords2D),
            AttributeRange<renderdata::Vec4<unsigned char>>(vertices, vertexBytes, format,
                                                            VertexAttribute::VertexColor),
            AttributeRange<float>(vertices, vertexBytes, format, VertexAttribute::VertexScalar));
        // The source may deliver less than the capacities. The delivered counts are the ones
        // stored, so unused space at the end of the buffers is not drawn.
        delivered = i_source.GetGeometry(io_progress, sink);
        DefaultLog::Start(Log::Info) << "GeometryBuffer::LoadPart: now contains " << delivered.GetPrimitivesLoaded()
                                     << " primitives (capacity: " << maxPrimitives << "), "
                                     << delivered.GetVerticesLoaded() << " vertices (capacity: " << maxVertices << " )"
                                     << std::endl;
    } catch (...) {
        // Whatever was mapped is unmapped before the locals are destroyed. The result of Unlock
        // does not matter here, as the pass fails with the original exception anyway.
        if (vertices)
            vertexBuffer->Unlock();
        if (indices)
            indexBuffer->Unlock();
        throw;
    }
    // Unmapped before they are taken over: contents lost while mapped fail the pass like any other error.
    bool const vertexKept = !vertices || vertexBuffer->Unlock();
    // Both buffers are unmapped before either result is tested, so losing one does not leave the
    // other mapped.
    bool const indexKept = !indices || indexBuffer->Unlock();
    if (!vertexKept || !indexKept)
        throw std::runtime_error("GeometryBuffer::LoadPart: OpenGL lost the buffer contents while they were written");

    // From here the pass replaces the old contents. The format and both buffers must be in place
    // before ConfigureVertexArray, which reads them.
    m_format = std::move(format);
    m_vertices = delivered.GetVerticesLoaded();
    m_primitives = delivered.GetPrimitivesLoaded();
    // Null for a source without shared vertices, which also removes an index buffer left by an
    // earlier load and so switches Send to glDrawArrays.
    mp_indexBuffer = std::move(indexBuffer);
    mp_vertexBuffer = std::move(vertexBuffer);
    // The bounds of the whole source, even when this pass holds just a part of it.
    m_bounds = i_source.GetBounds();
    // The extra arrays still point at the previous buffer and offsets. GetArrayFor makes them
    // again on demand.
    DropExtraArrays();
    ConfigureVertexArray(*mp_array, m_format.GetAttributes());
    return delivered;
}

// Records the buffers and attribute layout in a vertex array, so that Send has nothing but the
// array to bind. Needs m_format and the buffers of the same load.
void GeometryBuffer::ConfigureVertexArray(GLArray& io_array, Flags<VertexAttribute> i_attributes) const
{
    ContextState& state = *mp_device->GetContextState();
    auto const binding = state::CreateScopedState(state.VertexArrayBinding, io_array.GetVertexArrayObject());
    unsigned int count = 0;
    ForEachVertexAttribute::In(i_attributes, [&count](VertexAttribute) { ++count; });
    io_array.SetVertexAttribArrayCount(state, count);
    GLFunctions const& gl = GetCurrentGLFunctions();
    // Must come before the pointer calls: glVertexAttribPointer captures the buffer bound to
    // GL_ARRAY_BUFFER at that moment.
    gl.glBindBuffer(GL_ARRAY_BUFFER, mp_vertexBuffer ? mp_vertexBuffer->GetBuffer() : 0);
    GLuint location = 0;
    ForEachVertexAttribute::In(i_attributes, [&](VertexAttribute i_attribute) {
        ArraySetup const setup = GetArraySetup(i_attribute);
        // Locations count up without gaps while offsets follow the full format: position and
        // texture coordinates get locations 0 and 1 even if a normal lies between them in memory.
        // With a buffer bound, the last argument is a byte offset, not an address.
        gl.glVertexAttribPointer(location++, setup.components, setup.type, setup.normalized,
                                 static_cast<GLsizei>(m_format.GetSize()),
                                 reinterpret_cast<void const*>(m_format.GetOffset(i_attribute)));
    });
    // The element buffer binding is part of the vertex array's state, so it has to be set while
    // the array is still bound.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mp_indexBuffer ? mp_indexBuffer->GetBuffer() : 0);
}

GLArray const& GeometryBuffer::GetArrayFor(Flags<VertexAttribute> i_requiredAttributes) const
{
    if (AreLeadingAttributes(i_requiredAttributes, m_format))
        return *mp_array;
    // Inserts a null entry the first time an attribute set is seen, which the test below fills.
    // The returned reference holds until the next load drops the extra arrays.
    auto& extra = m_extraArrays[i_requiredAttributes.GetBits()];
    if (!extra) {
        extra = std::make_unique<GLArray>();
        ConfigureVertexArray(*extra, i_requiredAttributes);
    }
    return *extra;
}

void GeometryBuffer::Send(Flags<VertexAttribute> i_requiredAttributes) const
{
    // Without this check an attribute missing from the buffer would be set up with an offset the
    // format does not have.
    if (!IsSubset(i_requiredAttributes, m_format.GetAttributes()))
        throw std::invalid_argument("i_required_attributes is not a subset of the available vertex attributes");
    GLArray const& array = GetArrayFor(i_requiredAttributes);
    ContextState& state = *mp_device->GetContextState();
    auto const binding = state::CreateScopedState(state.VertexArrayBinding, array.GetVertexArrayObject());
    GLenum const mode = GeometryTypeToGL(m_type);
    // The narrowing relies on LoadPart asking for no more than GetMaxPrimitivesPerPass.
    auto const count = static_cast<GLsizei>(GeometryTypeVertexCount(m_type, m_primitives));
    GLFunctions const& gl = GetCurrentGLFunctions();
    // The null pointer is byte offset 0 in the index buffer that the bound vertex array carries.
    if (mp_indexBuffer)
        gl.glDrawElements(mode, count, GL_UNSIGNED_INT, nullptr);
    else
        gl.glDrawArrays(mode, 0, count);
}

// Makes no GL object; the segments create theirs during Load.
SegmentedGeometryBuffer::SegmentedGeometryBuffer(std::shared_ptr<Device> ip_device, GeometryType i_type)
    : mp_device(std::move(ip_device)), m_type(i_type)
{
    if (!mp_device)
        throw std::invalid_argument("ip_device cannot be null");
}

std::shared_ptr<SegmentedGeometryBuffer> SegmentedGeometryBuffer::Create(std::shared_ptr<Device> ip_device,
                                                                         GeometryType i_type)
{
    return std::shared_ptr<SegmentedGeometryBuffer>(new SegmentedGeometryBuffer(std::move(ip_device), i_type));
}

// Drops the old segments before reading the new ones, so unlike LoadPart a failing load does not
// keep the previous contents.
void SegmentedGeometryBuffer::Load(IGeometrySource const& i_source, Flags<VertexAttribute> i_attributes)
{
    m_format = VertexFormat();
    m_segments.clear();
    GeometryLoadingProgress loaded;
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    // The total decides when to stop, as a pass may deliver less than asked. If the source
    // delivers all it is asked for, 1000000000 triangles become a segment of 715827882 and one of
    // 284172118. The same progress object goes through all passes, so the source can carry state
    // from one to the next.
    while (loaded.GetPrimitivesLoaded() < i_source.GetPrimitiveCount()) {
        auto segment = GeometryBuffer::Create(mp_device, m_type);
        GeometryLoadingProgress const delivered = segment->LoadPart(progress, i_source, i_attributes, loaded);
        // A pass without progress would repeat forever. Its segment is not stored, and what was
        // loaded before it stays drawable.
        if (delivered.GetPrimitivesLoaded() == 0) {
            DefaultLog::Start(Log::Error)
                << "GeometryBuffer::Load yielded no progress though primitives remain to be loaded" << std::endl;
            break;
        }
        loaded += delivered;
        m_segments.push_back(std::move(segment));
    }
    DefaultLog::Start(Log::Info) << "Loaded " << loaded.GetPrimitivesLoaded() << " primitives into "
                                 << m_segments.size() << " segments" << std::endl;
    // All segments are loaded with the same attributes, so the first one's format stands for them
    // all.
    if (!m_segments.empty())
        m_format = m_segments.front()->GetVertexFormat();
}

std::size_t SegmentedGeometryBuffer::GetPrimitiveCount() const
{
    std::size_t total = 0;
    for (auto const& segment : m_segments)
        total += segment->GetPrimitiveCount();
    return total;
}

// LoadPart gives each segment the bounds of the whole source, so this is not a way to tell
// segments apart. Without segments the result is a default Rect.
Rect<float, 3> SegmentedGeometryBuffer::GetBounds() const
{
    Rect<float, 3> bounds;
    for (auto const& segment : m_segments)
        bounds += segment->GetBounds();
    return bounds;
}

void SegmentedGeometryBuffer::Send(Flags<VertexAttribute> i_requiredAttributes) const
{
    // Goes through the base class because Send is protected in GeometryBuffer and cannot be called
    // on a segment from here.
    for (auto const& segment : m_segments)
        IGeometryBuffer::Send(*segment, i_requiredAttributes);
}

} // namespace vek
