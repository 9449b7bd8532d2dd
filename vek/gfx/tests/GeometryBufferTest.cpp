/*
 * Loads geometry sources into GeometryBuffer and its segmented counterpart and checks the bytes
 * stored and the GL calls made. A fake GL records the calls and keeps buffer contents, so nothing
 * is drawn. A load interleaves the requested attributes as VertexFormat lays them out, and Send
 * checks the attributes a caller needs before it issues the draw. Several tests load twice to see
 * what a second or failed load leaves behind, and clear the call log in between so that only the
 * later step is counted.
 */
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/VertexBuffer.h"
#include "vek/gfx/VertexFormat.h"
#include "vek/gfx/gl/ContextState.h"

#include "CapturedLog.h"
#include "MessageOf.h"
#include "TestGeometrySource.h"
#include "testsupport/gl/FakeGL.h"
#include "vek/gfx/tests/AttributeLetters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace vek;
using Calls = std::vector<std::string>;
using TestGL::FakeGL;
using VekGfxTests::CapturedLog;
using VekGfxTests::MessageOf;
using VekGfxTests::TestGeometrySource;

using VekGfxTests::C;
using VekGfxTests::N;
using VekGfxTests::P;
using VekGfxTests::S;
using VekGfxTests::T;

TEST(VertexFormat, OffsetsAndStrides)
{
    VertexFormat const full(P | N | T | C | S);
    EXPECT_EQ(40u, full.GetSize());
    // An offset is the sum of the sizes before it: position 12, normal 12, texture coordinates 8,
    // colour 4 and scalar 4, which add up to the size of 40.
    std::size_t const offsets[] = {0, 12, 24, 32, 36};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(offsets[i], full.GetOffset(kVertexAttributes[i]));
    EXPECT_EQ(20u, VertexFormat(P | T).GetSize());
    EXPECT_EQ(12u, VertexFormat(P | T).GetOffset(T));
    EXPECT_EQ(16u, VertexFormat(P | C).GetSize());

    // A list keeps its own order, unlike flags: texture coordinates come first at 0 and the
    // position follows at 8. GetAttributes returns the plain set, in which the order is lost.
    VertexFormat const listed(std::vector<VertexAttribute>{T, P});
    EXPECT_EQ(0u, listed.GetOffset(T));
    EXPECT_EQ(8u, listed.GetOffset(P));
    EXPECT_EQ(P | T, listed.GetAttributes());
    EXPECT_EQ("i_attribute is not part of this vertex format",
              MessageOf<std::invalid_argument>([&] { listed.GetOffset(N); }));
    // The value 32 is not one of the known attributes, so it has no size and the format cannot be
    // built.
    EXPECT_EQ("attempt to get size of unknown vertex attribute", MessageOf<std::invalid_argument>([] {
                  VertexFormat(std::vector<VertexAttribute>{VertexAttribute(32)});
              }));
    EXPECT_EQ(0u, VertexFormat().GetAttributeCount());
}

// Member order matters: the device is built on m_gl and m_user on the device's context, so they
// are constructed in that order and destroyed in reverse.
class GeometryBufferTest : public ::testing::Test
{
protected:
    GeometryBufferTest()
        : mp_device(Device::Create(std::make_unique<TestGL::FakeDeviceContext>(m_gl, GLVersion(3, 2, false)))),
          m_user(mp_device->GetContext())
    {
        // Drops the calls made while the device was set up, so counts start at zero in the test
        // body.
        m_gl.ClearCalls();
    }

    FakeGL m_gl;
    std::shared_ptr<Device> mp_device;
    ScopedContextUser m_user;
};

TEST_F(GeometryBufferTest, UnavailableAttributesThrowAndKeepTheContents)
{
    auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
    TestGeometrySource source;
    buffer->Load(source, P | N);
    TestGeometrySource positionsOnly;
    // The source offers positions only while the load asks for normals as well. The load must fail
    // before it replaces anything, which leaves the two primitives of the first load in place.
    positionsOnly.available = P;
    EXPECT_EQ("vertex attribute requested that geometry source cannot provide",
              MessageOf<std::invalid_argument>([&] { buffer->Load(positionsOnly, P | N); }));
    EXPECT_EQ(2u, buffer->GetPrimitiveCount());
    EXPECT_EQ(P | N, buffer->GetVertexFormat().GetAttributes());
    EXPECT_EQ("ip_device cannot be null",
              MessageOf<std::invalid_argument>([] { GeometryBuffer::Create(nullptr, GeometryType::Lines); }));
    EXPECT_EQ("ip_device cannot be null",
              MessageOf<std::invalid_argument>([] { SegmentedGeometryBuffer::Create(nullptr, GeometryType::Lines); }));
}

TEST_F(GeometryBufferTest, VertexBufferPairsAnEmptyBufferWithItsFormat)
{
    auto const buffer = VertexBuffer::Create(mp_device, VertexFormat(P | C));
    EXPECT_EQ(16u, buffer->GetFormat().GetSize());
    EXPECT_EQ(mp_device, buffer->GetDevice());
    // A buffer name is generated at once, but no storage is allocated until there is data to put
    // in it.
    EXPECT_EQ(1u, m_gl.CountCalls("glGenBuffers"));
    EXPECT_EQ(0u, m_gl.CountCalls("glBufferData"));
}

TEST_F(GeometryBufferTest, EmptySourceGivesAnEmptyBufferThatDrawsNothing)
{
    CapturedLog log;
    auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
    TestGeometrySource empty;
    // A source without primitives is legal: the load logs a warning and does not throw.
    empty.primitives = 0;
    buffer->Load(empty, P);
    EXPECT_TRUE(log.Contains("WARNING: Attempting to load empty geometry source into GeometryBuffer"));
    EXPECT_EQ(0u, buffer->GetPrimitiveCount());
    // An extent of -1 marks bounds that hold nothing, which sets them apart from the extent of 0
    // that flat geometry has along one axis.
    EXPECT_EQ(-1.0f, buffer->GetBounds().GetExtent()[0]);
    EXPECT_EQ(-1.0f, buffer->GetBounds().GetExtent()[2]);
    // An empty set of required attributes is a subset of every format, so the check passes. The
    // draw is still issued, with a count of 0.
    IGeometryBuffer::Send(*buffer, Flags<VertexAttribute>());
    EXPECT_EQ(Calls{FakeGL::Call("glDrawArrays", GL_TRIANGLES, 0, 0)}, m_gl.GetCallsOf("glDrawArrays"));
}

TEST_F(GeometryBufferTest, SharedSourceIsIndexedUntilANonIndexedLoad)
{
    auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
    TestGeometrySource shared;
    shared.shared = true;
    // Five triangles with no vertex in common: 15 indices into 15 unique vertices, numbered 0 to
    // 14.
    shared.primitives = 5;
    shared.uniqueVertices = 15;
    buffer->Load(shared, P);
    // Buffer names: the vertex array is 1; the index buffer is made first.
    EXPECT_EQ(3u * 5u * 4u, m_gl.GetBufferContents(1).size());
    std::vector<char> const indexBytes = m_gl.GetBufferContents(1);
    unsigned int lastIndex = 0;
    // The bytes are copied out because a char array promises no alignment for an unsigned int. The
    // last four hold the final index, 14.
    std::memcpy(&lastIndex, indexBytes.data() + indexBytes.size() - 4, 4);
    EXPECT_EQ(14u, lastIndex);
    // The count is the number of indices, 5 * 3 = 15, and the null pointer is an offset of 0 into
    // the bound index buffer.
    IGeometryBuffer::Send(*buffer, P);
    EXPECT_EQ(
        Calls{FakeGL::Call("glDrawElements", GL_TRIANGLES, 15, GL_UNSIGNED_INT, static_cast<void const*>(nullptr))},
        m_gl.GetCallsOf("glDrawElements"));

    m_gl.ClearCalls();
    TestGeometrySource plain;
    buffer->Load(plain, P);
    // The last bind of the second load must detach the index buffer.
    EXPECT_EQ(Calls{FakeGL::Call("glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, 0u)},
              Calls{m_gl.GetCallsOf("glBindBuffer").back()});
    // The old indices are released as well, so a buffer that is no longer indexed does not hold on
    // to their 60 bytes.
    EXPECT_EQ(0u, m_gl.GetBufferContents(1).size());
    IGeometryBuffer::Send(*buffer, P);
    // The plain source has two triangles, so six vertices are drawn without indices.
    EXPECT_EQ(Calls{FakeGL::Call("glDrawArrays", GL_TRIANGLES, 0, 6)}, m_gl.GetCallsOf("glDrawArrays"));
    EXPECT_EQ(0u, m_gl.CountCalls("glDrawElements"));
}

TEST_F(GeometryBufferTest, VertexArrayLayoutFollowsTheFormat)
{
    // The expected calls are listed in the order in which they must be made.
    struct Case
    {
        Flags<VertexAttribute> attributes;
        Calls pointers;
    };
    // GL takes the offset into the bound buffer as a pointer, so the expected call needs the same
    // cast for its arguments to match.
    auto const pointer = [](GLuint i_location, GLint i_components, GLenum i_type, GLboolean i_normalized,
                            GLsizei i_stride, std::size_t i_offset) {
        return FakeGL::Call("glVertexAttribPointer", i_location, i_components, i_type, i_normalized, i_stride,
                            reinterpret_cast<void const*>(i_offset));
    };
    // Locations count the attributes present, not their place in the full list: texture
    // coordinates are at 2 in the first case but at 1 when only the position precedes them. The
    // stride is the format's size, and colours are four bytes normalised to the range 0 to 1.
    Case const cases[] = {
        {P | N | T | C | S,
         {pointer(0, 3, GL_FLOAT, GL_FALSE, 40, 0), pointer(1, 3, GL_FLOAT, GL_FALSE, 40, 12),
          pointer(2, 2, GL_FLOAT, GL_FALSE, 40, 24), pointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, 40, 32),
          pointer(4, 1, GL_FLOAT, GL_FALSE, 40, 36)}},
        {P | T, {pointer(0, 3, GL_FLOAT, GL_FALSE, 20, 0), pointer(1, 2, GL_FLOAT, GL_FALSE, 20, 12)}},
        {P | C, {pointer(0, 3, GL_FLOAT, GL_FALSE, 16, 0), pointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 16, 12)}},
    };
    for (Case const& c : cases) {
        m_gl.ClearCalls();
        // A new buffer per case means that no layout from the previous format is left to reuse.
        auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
        TestGeometrySource source;
        buffer->Load(source, c.attributes);
        EXPECT_EQ(c.pointers, m_gl.GetCallsOf("glVertexAttribPointer"));
    }
}

TEST_F(GeometryBufferTest, FullQuadFillsItsCapacity)
{
    CapturedLog log;
    auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
    auto const quad = QuadTriangleSource::CreateFullscreen(SizePixels(2, 2), SizePixels(2, 2));
    buffer->Load(*quad, P | T);
    // The message is matched to the letter, including the space before its closing bracket.
    EXPECT_TRUE(log.Contains(
        "INFO: GeometryBuffer::LoadPart: now contains 2 primitives (capacity: 2), 6 vertices (capacity: 6 )"))
        << log.GetText();
    // The last vertex: corner 4 at (1, 1, 0) with (1, 1), at stride 20.
    std::vector<char> const bytes = m_gl.GetBufferContents(1);
    // No index buffer is made here, so name 1 is the vertex buffer. Six vertices of 20 bytes make
    // 120, and the last one starts at byte 100.
    ASSERT_EQ(120u, bytes.size());
    float last[5];
    std::memcpy(last, bytes.data() + 100, sizeof(last));
    EXPECT_EQ((std::vector<float>{1, 1, 0, 1, 1}), std::vector<float>(last, last + 5));
}

TEST_F(GeometryBufferTest, SegmentedLoadMakesOneSegmentPerPass)
{
    CapturedLog log;
    auto const buffer = SegmentedGeometryBuffer::Create(mp_device, GeometryType::Triangles);
    TestGeometrySource source;
    // Seven primitives at three per pass split into 3, 3 and 1, so the last segment is only partly
    // filled.
    source.primitives = 7;
    source.primitivesPerPass = 3;
    source.bounds = Rect<float, 3>(Point<float, 3>(0, 0, 0), Vector<float, 3>(1, 1, 1));
    buffer->Load(source, P | S);
    EXPECT_EQ(3u, buffer->GetSegmentCount());
    EXPECT_EQ(7u, buffer->GetPrimitiveCount());
    EXPECT_EQ(P | S, buffer->GetVertexFormat().GetAttributes());
    EXPECT_EQ(1.0f, buffer->GetBounds().GetExtent()[0]);
    EXPECT_TRUE(log.Contains("INFO: Loaded 7 primitives into 3 segments"));
    // A single Send draws the segments in turn, with 9, 9 and 3 vertices.
    IGeometryBuffer::Send(*buffer, P);
    EXPECT_EQ((Calls{FakeGL::Call("glDrawArrays", GL_TRIANGLES, 0, 9), FakeGL::Call("glDrawArrays", GL_TRIANGLES, 0, 9),
                     FakeGL::Call("glDrawArrays", GL_TRIANGLES, 0, 3)}),
              m_gl.GetCallsOf("glDrawArrays"));
}

TEST_F(GeometryBufferTest, SegmentedLoadWithoutProgressStops)
{
    CapturedLog log;
    auto const buffer = SegmentedGeometryBuffer::Create(mp_device, GeometryType::Triangles);
    TestGeometrySource stuck;
    // The source still has primitives but delivers none per pass. The load has to notice this and
    // stop, or it would loop forever; it logs an error and does not throw.
    stuck.primitivesPerPass = 0;
    buffer->Load(stuck, P);
    EXPECT_TRUE(log.Contains("ERROR: GeometryBuffer::Load yielded no progress though primitives remain to be loaded"));
    // No segment is kept, and format and bounds stay those of an empty buffer, so callers see no
    // half-loaded state.
    EXPECT_EQ(0u, buffer->GetSegmentCount());
    EXPECT_EQ(0u, buffer->GetVertexFormat().GetAttributeCount());
    EXPECT_TRUE(buffer->GetBounds().IsEmpty());
}

TEST_F(GeometryBufferTest, SendChecksTheRequiredAttributes)
{
    auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Lines);
    TestGeometrySource lines;
    lines.type = GeometryType::Lines;
    // Four lines have two vertices each, hence the draw count of 8.
    lines.primitives = 4;
    buffer->Load(lines, P | N);
    IGeometryBuffer::Send(*buffer, Flags<VertexAttribute>());
    EXPECT_EQ(Calls{FakeGL::Call("glDrawArrays", GL_LINES, 0, 8)}, m_gl.GetCallsOf("glDrawArrays"));
    // Colour was not loaded, so the request is refused before drawing and the number of draws
    // stays at one.
    EXPECT_EQ("i_required_attributes is not a subset of the available vertex attributes",
              MessageOf<std::invalid_argument>([&] { IGeometryBuffer::Send(*buffer, P | C); }));
    EXPECT_EQ(1u, m_gl.CountCalls("glDrawArrays"));
}

TEST_F(GeometryBufferTest, AttributesThatAreNotLeadingAreFedAtConsecutiveLocations)
{
    auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
    TestGeometrySource source;
    buffer->Load(source, P | N | T | C);
    // Loading sets up a vertex array for the whole format; clearing the log leaves just the
    // pointers set by Send.
    m_gl.ClearCalls();
    IGeometryBuffer::Send(*buffer, P | N);
    // Position and normal lead the format, so their locations 0 and 1 are already right and no new
    // layout is needed.
    EXPECT_EQ(0u, m_gl.CountCalls("glVertexAttribPointer"));
    // Leaving out the texture coordinates moves colour from location 3 to 2, which takes a
    // different layout. The data stays where it is: the stride is still 12 + 12 + 8 + 4 = 36 and
    // colour still starts at 32.
    IGeometryBuffer::Send(*buffer, P | N | C);
    EXPECT_EQ(
        (Calls{FakeGL::Call("glVertexAttribPointer", 0u, 3, GL_FLOAT, GL_FALSE, 36, static_cast<void const*>(nullptr)),
               FakeGL::Call("glVertexAttribPointer", 1u, 3, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void const*>(12)),
               FakeGL::Call("glVertexAttribPointer", 2u, 4, GL_UNSIGNED_BYTE, GL_TRUE, 36,
                            reinterpret_cast<void const*>(32))}),
        m_gl.GetCallsOf("glVertexAttribPointer"));
    // Kept for the next draw.
    m_gl.ClearCalls();
    IGeometryBuffer::Send(*buffer, P | N | C);
    EXPECT_EQ(0u, m_gl.CountCalls("glVertexAttribPointer"));
    EXPECT_EQ(0u, m_gl.CountCalls("glGenVertexArrays"));
}

TEST_F(GeometryBufferTest, DestructionReleasesTheVertexArrayFromItsTracker)
{
    ContextState& state = *mp_device->GetContextState();
    {
        auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
        TestGeometrySource source;
        buffer->Load(source, P);
        // The pushed name is that of the buffer's vertex array. Popping does not unbind it at
        // once, so the tracker still holds it as applied when the buffer is destroyed.
        state.VertexArrayBinding.Push(1);
        state.VertexArrayBinding.Pop();
        ASSERT_EQ(1u, state.VertexArrayBinding.GetAppliedValue());
    }
    // Deleting the array without telling the tracker would leave it believing that a dead name is
    // bound, and a later array given the same name might then not be bound at all.
    EXPECT_EQ(0u, state.VertexArrayBinding.GetAppliedValue());
    EXPECT_EQ(FakeGL::Call("glBindVertexArray", 0u), m_gl.GetCallsOf("glBindVertexArray").back());
}

TEST_F(GeometryBufferTest, LostContentsFailThePassAndKeepThePreviousContents)
{
    auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
    TestGeometrySource source;
    buffer->Load(source, P);
    TestGeometrySource bigger;
    // The second load differs in both count and format, so either value would give away a partial
    // replacement.
    bigger.primitives = 4;
    // Makes the fake report the contents as lost on unmapping, which GL allows to happen to a
    // mapped buffer. The load turns that into an exception.
    m_gl.SetUnmapKeepsContents(false);
    EXPECT_THROW(buffer->Load(bigger, P | N), std::runtime_error);
    m_gl.SetUnmapKeepsContents(true);
    EXPECT_EQ(2u, buffer->GetPrimitiveCount());
    EXPECT_EQ(Flags<VertexAttribute>(P), buffer->GetVertexFormat().GetAttributes());
    m_gl.ClearCalls();
    IGeometryBuffer::Send(*buffer, P);
    // The earlier contents are not just reported but still drawable: two triangles, six vertices.
    EXPECT_EQ(Calls{FakeGL::Call("glDrawArrays", GL_TRIANGLES, 0, 6)}, m_gl.GetCallsOf("glDrawArrays"));
}

TEST_F(GeometryBufferTest, HugeSourceIsAskedForPassesThatFitTheDrawCount)
{
    TestGeometrySource huge;
    // Three vertices per triangle make 2.4 billion, more than the 2147483647 that the signed
    // 32-bit count of a draw call can hold.
    huge.primitives = 800000000;
    huge.uniqueVertices = 2400000000u;
    huge.estimateNothing = true;
    auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
    buffer->Load(huge, P);
    // The second load takes the indexed path, where the number of indices is what must fit the
    // count.
    huge.shared = true;
    buffer->Load(huge, P);
    ASSERT_EQ(2u, huge.estimates.size());
    // Each recorded pair holds a vertex limit and a primitive limit. The vertex limit is exactly
    // three times the other, so a pass ends on a whole triangle.
    for (auto const& limits : huge.estimates) {
        EXPECT_LE(limits.first, std::size_t(std::numeric_limits<std::int32_t>::max()));
        EXPECT_LE(3 * limits.second, std::size_t(std::numeric_limits<std::int32_t>::max()));
        EXPECT_EQ(3 * limits.second, limits.first);
    }
    // 2147483647 / 3 rounded down is 715827882, which needs 2147483646 vertices; one more triangle
    // would not fit.
    EXPECT_EQ(715827882u, huge.estimates[0].second);
}

} // namespace
