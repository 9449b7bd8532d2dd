/*
 * Checks the thin GL object wrappers against a fake GL that records calls and can be told to fail.
 * A test typically sets up an object, clears the record, performs one operation and compares the
 * calls that were made, including their order and the absence of needless ones. Failures are
 * planned beforehand through the fake, then looked for in the return value, in the object's
 * recorded size and format, and in the captured log. The wrappers share the fixture's context
 * state, so its bindings and active texture unit influence which calls appear.
 */
#include "vek/gfx/Internal/GLArray.h"
#include "vek/gfx/Internal/GLFrameBuffer.h"
#include "vek/gfx/Internal/GLProgram.h"
#include "vek/gfx/Internal/GLRenderBuffer.h"
#include "vek/gfx/Internal/GLShader.h"
#include "vek/gfx/Internal/GLTexture.h"
#include "vek/gfx/Internal/GeometryTypeFunctions.h"
#include "vek/gfx/PixelFormats.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"

#include "CapturedLog.h"
#include "MessageOf.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace vek;
using Calls = std::vector<std::string>;
using TestGL::FakeGL;
using VekGfxTests::CapturedLog;
using VekGfxTests::MessageOf;

class GLObjectsTest : public TestGL::FakeGLTest
{
protected:
    // One source serves passing and failing cases alike, since the tests choose the outcome with
    // SetCompileResult.
    std::unique_ptr<GLShader> Shader(unsigned int i_type)
    {
        return GLShader::CompileFromSource(i_type, "void main(){}");
    }

    // Gives the position of the first identical call, or the number of calls if there is none. A
    // caller that compares positions must therefore also rule out that end value.
    std::size_t IndexOf(std::string const& i_call)
    {
        Calls const calls = m_gl.GetCalls();
        return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), i_call) - calls.begin());
    }

    ContextState m_state;
};

TEST_F(GLObjectsTest, ProgramBindsItsAttributesToConsecutiveLocationsInValueOrder)
{
    struct Case
    {
        Flags<VertexAttribute> attributes;
        Calls binds;
    };
    // Locations count the chosen attributes only: Normal alone gets 0. In the second case the
    // flags are combined with the scalar first, yet Position3D, TextureCoords2D and VertexScalar
    // get 0, 1 and 2, so the order comes from the enum values. The leading 1u and 2u are the
    // program names, one program per round.
    Case const cases[] = {
        {VertexAttribute::Normal, {FakeGL::Call("glBindAttribLocation", 1u, 0u, "Normal")}},
        {VertexAttribute::VertexScalar | VertexAttribute::Position3D | VertexAttribute::TextureCoords2D,
         {FakeGL::Call("glBindAttribLocation", 2u, 0u, "Position3D"),
          FakeGL::Call("glBindAttribLocation", 2u, 1u, "TextureCoords2D"),
          FakeGL::Call("glBindAttribLocation", 2u, 2u, "VertexScalar")}},
    };
    for (Case const& c : cases) {
        // Drops the binds of the previous round, as the comparison below expects this round's
        // alone.
        m_gl.ClearCalls();
        auto vertex = Shader(GL_VERTEX_SHADER);
        auto fragment = Shader(GL_FRAGMENT_SHADER);
        auto const program = GLProgram::Create(c.attributes, std::move(vertex), std::move(fragment));
        ASSERT_NE(nullptr, program);
        // The new program has taken ownership, which leaves the caller's pointer null.
        EXPECT_EQ(nullptr, vertex);
        EXPECT_EQ(c.attributes, program->GetVertexAttributes());
        EXPECT_EQ(c.binds, m_gl.GetCallsOf("glBindAttribLocation"));
    }
}

TEST_F(GLObjectsTest, ProgramArgumentsAreCheckedInOrder)
{
    // Builds shaders of the given types and returns the text of the exception, so that each check
    // below differs in its arguments only.
    auto const message = [&](Flags<VertexAttribute> i_attributes, unsigned int i_vertexType,
                             unsigned int i_fragmentType) {
        auto vertex = Shader(i_vertexType);
        auto fragment = Shader(i_fragmentType);
        return MessageOf<std::invalid_argument>(
            [&] { GLProgram::Create(i_attributes, std::move(vertex), std::move(fragment)); });
    };
    // Here all three arguments are wrong, in the next check both shaders, and in the third only
    // the fragment shader. The message that appears each time gives the order: attributes, vertex
    // shader, fragment shader.
    EXPECT_EQ("i_vertex_attributes must specify at least one vertex attribute",
              message(Flags<VertexAttribute>(), GL_FRAGMENT_SHADER, GL_VERTEX_SHADER));
    EXPECT_EQ("ip_vertex_shader must point to a GLShader of type GL_VERTEX_SHADER",
              message(VertexAttribute::Position3D, GL_FRAGMENT_SHADER, GL_VERTEX_SHADER));
    EXPECT_EQ("ip_fragment_shader must point to a GLShader of type GL_FRAGMENT_SHADER",
              message(VertexAttribute::Position3D, GL_VERTEX_SHADER, GL_VERTEX_SHADER));
    // A geometry shader is refused by its type, before there is any program to check it.
    EXPECT_EQ("i_type must be GL_VERTEX_SHADER or GL_FRAGMENT_SHADER",
              MessageOf<std::invalid_argument>([] { GLShader::CompileFromSource(GL_GEOMETRY_SHADER, ""); }));
}

TEST_F(GLObjectsTest, LinkFailureLogsAndLeavesTheShadersWithTheCaller)
{
    CapturedLog log;
    m_gl.SetLinkResult(false, "unresolved symbol");
    auto vertex = Shader(GL_VERTEX_SHADER);
    auto fragment = Shader(GL_FRAGMENT_SHADER);
    // std::move merely permits the transfer. Create takes the shaders on success only, so after a
    // failed link both pointers below are still set and may be used again.
    EXPECT_EQ(nullptr, GLProgram::Create(VertexAttribute::Position3D, std::move(vertex), std::move(fragment)));
    EXPECT_NE(nullptr, vertex);
    EXPECT_NE(nullptr, fragment);
    EXPECT_TRUE(log.Contains("ERROR: OpenGL program linking failed with: unresolved symbol")) << log.GetText();
    // The program object made for the attempt must not stay behind in GL.
    EXPECT_EQ(1u, m_gl.CountCalls("glDeleteProgram"));
}

TEST_F(GLObjectsTest, CompileFailureLogsAndGivesNothing)
{
    CapturedLog log;
    m_gl.SetCompileResult(false, "syntax error");
    EXPECT_EQ(nullptr, Shader(GL_VERTEX_SHADER));
    EXPECT_TRUE(log.Contains("ERROR: OpenGL shader compilation failed with: syntax error")) << log.GetText();
    // The shader object of the failed attempt is deleted as well, exactly once.
    EXPECT_EQ(1u, m_gl.CountCalls("glDeleteShader"));
}

TEST_F(GLObjectsTest, EngineMessagesEachEndTheirLine)
{
    // Compares the whole log rather than searching in it, so a missing or doubled line end would
    // be noticed. GL constants appear in decimal: 32856 is GL_RGBA8 and 1285 is GL_OUT_OF_MEMORY.
    CapturedLog log;
    m_gl.SetCompileResult(false, "syntax error");
    EXPECT_EQ(nullptr, Shader(GL_VERTEX_SHADER));
    GLRenderBuffer buffer;
    m_gl.FailNextCall("glRenderbufferStorage", GL_OUT_OF_MEMORY);
    EXPECT_FALSE(buffer.Allocate(m_state, SizePixels(8, 4), GL_RGBA8, 0));
    EXPECT_EQ("ERROR: OpenGL shader compilation failed with: syntax error\n"
              "INFO: Attempting to allocate GLRenderBuffer with size: SizePixels(8;4) pixel format: 32856\n"
              "INFO: GLRenderBuffer allocation attempt failed... error 1285\n",
              log.GetText());
}

TEST_F(GLObjectsTest, RenderBufferReallocatesOnlyForAnotherSize)
{
    GLRenderBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(m_state, SizePixels(64, 32), GL_RGBA8, 0));
    m_gl.ClearCalls();
    // The size is the same as before, so the call succeeds without touching GL, and the new format
    // and sample count are ignored: the buffer remains GL_RGBA8.
    EXPECT_TRUE(buffer.Allocate(m_state, SizePixels(64, 32), GL_DEPTH24_STENCIL8, 4));
    EXPECT_EQ(Calls(), m_gl.GetCalls());
    EXPECT_EQ(unsigned(GL_RGBA8), buffer.GetPixelFormat());

    // An empty size is no error for a render buffer. Storage of 0 x 32 is requested and the
    // recorded size becomes empty.
    EXPECT_TRUE(buffer.Allocate(m_state, SizePixels(0, 32), GL_RGBA8, 0));
    EXPECT_EQ(Calls{FakeGL::Call("glRenderbufferStorage", GL_RENDERBUFFER, GL_RGBA8, 0, 32)},
              m_gl.GetCallsOf("glRenderbufferStorage"));
    EXPECT_TRUE(buffer.GetSize().IsEmpty());

    // A sample count above zero selects the multisample entry point, once the size has changed.
    EXPECT_TRUE(buffer.Allocate(m_state, SizePixels(8, 8), GL_RGBA8, 4));
    EXPECT_EQ(1u, m_gl.CountCalls("glRenderbufferStorageMultisample"));
}

TEST_F(GLObjectsTest, RenderBufferWishList)
{
    // The formats are tried in the order given until one is accepted.
    PixelFormats formats({GL_DEPTH32F_STENCIL8, GL_DEPTH24_STENCIL8});
    GLRenderBuffer failing;
    // Each planned failure uses up one attempt. With two of them both formats are rejected, and
    // neither the list nor the buffer records anything.
    m_gl.FailNextCall("glRenderbufferStorage", GL_INVALID_ENUM);
    m_gl.FailNextCall("glRenderbufferStorage", GL_INVALID_ENUM);
    EXPECT_FALSE(failing.Allocate(m_state, SizePixels(4, 4), formats, 0));
    EXPECT_FALSE(formats.HasConfirmedFormat());
    EXPECT_EQ(0u, failing.GetPixelFormat());
    EXPECT_TRUE(failing.GetSize().IsEmpty());

    GLRenderBuffer buffer;
    // Only the first attempt fails now, so the second entry, GL_DEPTH24_STENCIL8, is accepted. It
    // is confirmed in the list and recorded in the buffer.
    m_gl.FailNextCall("glRenderbufferStorage", GL_INVALID_ENUM);
    EXPECT_TRUE(buffer.Allocate(m_state, SizePixels(4, 4), formats, 0));
    EXPECT_EQ(unsigned(GL_DEPTH24_STENCIL8), formats.GetBestConfirmedFormat());
    EXPECT_EQ(unsigned(GL_DEPTH24_STENCIL8), buffer.GetPixelFormat());

    // The recorded format wins over the list from now on.
    PixelFormats other({GL_RGBA8});
    m_gl.ClearCalls();
    EXPECT_TRUE(buffer.Allocate(m_state, SizePixels(8, 8), other, 0));
    EXPECT_EQ(Calls{FakeGL::Call("glRenderbufferStorage", GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 8, 8)},
              m_gl.GetCallsOf("glRenderbufferStorage"));
    // The list was not consulted, so nothing in it could be confirmed.
    EXPECT_FALSE(other.HasConfirmedFormat());
}

TEST_F(GLObjectsTest, TextureSizeChecks)
{
    GLTexture cube(GL_TEXTURE_CUBE_MAP);
    // A single face is enough for the check: 64 x 32 is refused although both sides are non-zero.
    EXPECT_EQ("cube map textures must be square", MessageOf<std::invalid_argument>([&] {
                  cube.Load(m_state, GL_TEXTURE_CUBE_MAP_POSITIVE_X, SizePixels(64, 32), GL_RGBA8, GL_RGBA,
                            GL_UNSIGNED_BYTE, nullptr);
              }));
    GLTexture flat(GL_TEXTURE_2D);
    EXPECT_EQ("i_size cannot be empty", MessageOf<std::invalid_argument>([&] {
                  flat.Load(m_state, GL_TEXTURE_2D, SizePixels(0, 32), GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
              }));
    EXPECT_EQ("i_type must be GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP or GL_TEXTURE_3D",
              MessageOf<std::invalid_argument>([] { GLTexture(GL_TEXTURE_1D); }));
    // The checks come before the upload, so none of the refused loads has reached GL.
    EXPECT_EQ(0u, m_gl.CountCalls("glTexImage2D"));
}

TEST_F(GLObjectsTest, TextureFiltersSurviveAReloadOfTheSameFormat)
{
    GLTexture texture(GL_TEXTURE_2D);
    ASSERT_TRUE(texture.Load(m_state, GL_TEXTURE_2D, SizePixels(4, 4), GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    ASSERT_TRUE(texture.GenerateMipMaps(m_state));
    // Forgets the parameters sent by the first load and by the mipmap step, so that only the
    // reload is judged.
    m_gl.ClearCalls();
    ASSERT_TRUE(texture.Load(m_state, GL_TEXTURE_2D, SizePixels(8, 8), GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    // The format is still GL_RGBA, so the size changes without any parameter being sent, and the
    // filters set earlier remain.
    EXPECT_EQ(Calls(), m_gl.GetCallsOf("glTexParameteri"));
    EXPECT_EQ(8u, texture.GetSize().GetColumns());
    // A two-dimensional texture counts as one slice deep.
    EXPECT_EQ(1u, texture.GetSize().GetSlices());

    struct Case
    {
        unsigned int format;
        GLint filter;
    };
    // Every entry differs from the format loaded just before it, beginning with GL_RGBA, so each
    // load sends all four parameters anew. Depth formats get nearest filtering and GL_RED linear,
    // while clamping to the edge is common to all.
    for (Case const c :
         {Case{GL_DEPTH_COMPONENT, GL_NEAREST}, Case{GL_DEPTH_STENCIL, GL_NEAREST}, Case{GL_RED, GL_LINEAR}}) {
        m_gl.ClearCalls();
        ASSERT_TRUE(texture.Load(m_state, GL_TEXTURE_2D, SizePixels(8, 8), GL_R8, c.format, GL_UNSIGNED_BYTE, nullptr));
        EXPECT_EQ((Calls{FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, c.filter),
                         FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, c.filter),
                         FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE),
                         FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE)}),
                  m_gl.GetCallsOf("glTexParameteri"));
        EXPECT_EQ(c.format, texture.GetFormat());
    }
}

TEST_F(GLObjectsTest, FailedTextureLoadRecordsNothingAndEarlierErrorsDoNotFailIt)
{
    GLTexture texture(GL_TEXTURE_2D);
    // After the failed upload the format and size must still read as zero, as they would for a
    // texture that was never loaded.
    m_gl.FailNextCall("glTexImage2D", GL_OUT_OF_MEMORY);
    EXPECT_FALSE(texture.Load(m_state, GL_TEXTURE_2D, SizePixels(4, 4), GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    EXPECT_EQ(0u, texture.GetFormat());
    EXPECT_EQ(0u, texture.GetSize().GetColumns());

    CapturedLog log;
    // Plants an error that was pending before the load. The load reports it as a warning, with
    // 1282 being GL_INVALID_OPERATION, and doesn't mistake it for a failure of its own upload.
    m_gl.InjectError(GL_INVALID_OPERATION);
    EXPECT_TRUE(texture.Load(m_state, GL_TEXTURE_2D, SizePixels(4, 4), GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    EXPECT_TRUE(log.Contains("WARNING: GLTexture::Load: OpenGL error 1282")) << log.GetText();
    EXPECT_EQ(unsigned(GL_RGBA), texture.GetFormat());
}

TEST_F(GLObjectsTest, TextureLoadReachesUnit0WhileAnotherUnitIsActive)
{
    GLTexture first(GL_TEXTURE_2D);
    GLTexture second(GL_TEXTURE_2D);
    // The first texture sits on unit 0 while unit 1 is active, as after binding two textures for a draw.
    auto const onUnit0 = state::CreateScopedState(m_state.TextureBindings[0],
                                                  TextureBindingParameters{first.GetTexture(), GL_TEXTURE_2D});
    auto const onUnit1 = state::CreateScopedState(m_state.TextureBindings[1],
                                                  TextureBindingParameters{second.GetTexture(), GL_TEXTURE_2D});
    // Binding to unit 1 came last and left that unit active. Without this precondition the load
    // would have no unit to switch.
    ASSERT_EQ(1, m_state.ActiveTextureUnit.Get());
    m_gl.ClearCalls();
    ASSERT_TRUE(first.Load(m_state, GL_TEXTURE_2D, SizePixels(4, 4), GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    // The upload goes to the texture of the active unit, so unit 0 has to be selected first;
    // otherwise the data would land in the second texture.
    std::size_t const select = IndexOf(FakeGL::Call("glActiveTexture", GL_TEXTURE0));
    std::size_t const upload = IndexOf(FakeGL::Call("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA,
                                                    GL_UNSIGNED_BYTE, static_cast<void const*>(nullptr)));
    EXPECT_LT(select, upload);
    // A missing upload would have the number of calls as its position and pass the comparison
    // above, so it is ruled out here.
    EXPECT_LT(upload, m_gl.GetCalls().size());
    EXPECT_EQ(1u, m_gl.CountCalls("glActiveTexture"));
    // The first texture is already bound on unit 0, so switching the unit is enough and binding it
    // again would be wasted.
    EXPECT_EQ(0u, m_gl.CountCalls("glBindTexture"));
}

TEST_F(GLObjectsTest, GeometryTypeCounts)
{
    // The one count is used in two directions: as primitives when asking for vertices, and as
    // vertices when asking for the estimate. A line strip of 5 gives 5 + 1 = 6 and 5 - 1 = 4, with
    // 0 staying 0 both ways. Seven vertices make 7 / 2 = 3 whole lines, and 2 vertices are
    // estimated at 4 triangles, two for each vertex. The unknown type 3 is accepted as long as the
    // count is 0.
    struct Case
    {
        GeometryType type;
        std::uint64_t count, vertices, estimate;
    };
    for (Case const c : {Case{GeometryType::LineStrip, 0, 0, 0}, Case{GeometryType::LineStrip, 5, 6, 4},
                         Case{GeometryType::Lines, 7, 14, 3}, Case{GeometryType::Triangles, 2, 6, 4},
                         Case{GeometryType(3), 0, 0, 0}}) {
        EXPECT_EQ(c.vertices, GeometryTypeVertexCount(c.type, c.count)) << c.count;
        EXPECT_EQ(c.estimate, GeometryTypePrimitiveCountEstimate(c.type, c.count)) << c.count;
    }
    // Counts beyond 32 bits do not wrap.
    EXPECT_EQ(std::uint64_t(6000000000u), GeometryTypeVertexCount(GeometryType::Triangles, 2000000000u));
    // With a count of 1 the unknown type does throw, unlike the zero case in the table.
    EXPECT_EQ("Unknown geometry type to give element counts for",
              MessageOf<std::invalid_argument>([] { GeometryTypeVertexCount(GeometryType(3), 1); }));
    EXPECT_EQ("Unknown geometry type to give element counts for",
              MessageOf<std::invalid_argument>([] { GeometryTypePrimitiveCountEstimate(GeometryType(3), 1); }));
    // There is no count here to excuse the unknown type, so it is refused outright.
    EXPECT_EQ("Unknown geometry type to convert",
              MessageOf<std::invalid_argument>([] { GeometryTypeToGL(GeometryType(3)); }));
    EXPECT_EQ(unsigned(GL_LINE_STRIP), GeometryTypeToGL(GeometryType::LineStrip));
}

TEST_F(GLObjectsTest, BlitSkipsNoOpsAndCopiesTheMaskedBuffers)
{
    // The same name on both sides, or an empty mask, leaves nothing to copy, so not even a binding
    // call is made.
    GLFrameBufferBlit::Blit(3, 3, SizePixels(4, 4), FrameBufferBlitMask::Color);
    GLFrameBufferBlit::Blit(3, 4, SizePixels(4, 4), Flags<FrameBufferBlitMask>());
    EXPECT_EQ(Calls(), m_gl.GetCalls());
    // Reads from 3 and leaves the read target on 4 afterwards. No draw target is bound, so the
    // copy goes to whatever the caller has bound for drawing. Nearest filtering is required by GL
    // as soon as stencil is part of the mask.
    GLFrameBufferBlit::Blit(3, 4, SizePixels(4, 2), FrameBufferBlitMask::Color | FrameBufferBlitMask::Stencil);
    EXPECT_EQ((Calls{FakeGL::Call("glBindFramebuffer", GL_READ_FRAMEBUFFER, 3u),
                     FakeGL::Call("glBlitFramebuffer", 0, 0, 4, 2, 0, 0, 4, 2,
                                  GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST),
                     FakeGL::Call("glBindFramebuffer", GL_READ_FRAMEBUFFER, 4u)}),
              m_gl.GetCalls());
}

TEST(GLObjectsES, BlitIsRefusedOnES)
{
    FakeGL gl;
    // Replaces the fixture's context with one that reports GL ES 2.0. The user is declared after
    // the context it refers to, so it is also destroyed before it.
    TestGL::FakeDeviceContext context(gl, GLVersion(2, 0, true));
    ScopedContextUser user(context);
    EXPECT_FALSE(GLFrameBufferBlit::IsAvailable());
    EXPECT_EQ("Framebuffer blitting not available on GL ES 2.0", MessageOf<std::runtime_error>([] {
                  // The names differ and the mask is not empty, so neither shortcut for an empty
                  // copy applies and the call gets as far as the refusal.
                  GLFrameBufferBlit::Blit(1, 2, SizePixels(4, 4), FrameBufferBlitMask::Depth);
              }));
    EXPECT_EQ(0u, gl.CountCalls("glBlitFramebuffer"));
}

TEST_F(GLObjectsTest, VertexAttribArrayCountEnablesAndDisablesTheDifference)
{
    GLArray array;
    array.SetVertexAttribArrayCount(m_state, 3);
    m_gl.ClearCalls();
    // Going from 3 arrays to 1 disables indices 1 and 2 and leaves index 0 alone, without enabling
    // it a second time.
    array.SetVertexAttribArrayCount(m_state, 1);
    EXPECT_EQ((Calls{FakeGL::Call("glDisableVertexAttribArray", 1u), FakeGL::Call("glDisableVertexAttribArray", 2u)}),
              m_gl.GetCallsOf("glDisableVertexAttribArray"));
    EXPECT_EQ(0u, m_gl.CountCalls("glEnableVertexAttribArray"));
    EXPECT_EQ(1u, array.GetVertexAttribArrayCount());
    // Whatever vertex array binding was pushed for the change has been popped again.
    EXPECT_EQ(0u, m_state.VertexArrayBinding.GetDepth());
}

} // namespace
