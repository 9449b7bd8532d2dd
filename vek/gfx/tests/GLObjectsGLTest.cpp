/*
 * Runs the shader, program, texture and geometry wrappers on a live OpenGL context and judges them
 * by pixels, the GL error flag and the log. A drawing test links a program, loads a geometry
 * buffer, calls MakeTarget, sends the geometry while the program is active, and finishes with
 * ReadPixels. MakeTarget leaves the frame buffer and viewport pushed on the context state and
 * ReadPixels pops them, so the two have to be called as a pair.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/Internal/GLFrameBuffer.h"
#include "vek/gfx/Internal/GLProgram.h"
#include "vek/gfx/Internal/GLRenderBuffer.h"
#include "vek/gfx/Internal/GLShader.h"
#include "vek/gfx/Internal/GLTexture.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"

#include "CapturedLog.h"
#include "TestGeometrySource.h"
#include "testsupport/gl/EglTestContext.h"
#include "vek/gfx/tests/AttributeLetters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vek;
using TestGL::EglDeviceTest;
using VekGfxTests::CapturedLog;

using VekGfxTests::C;
using VekGfxTests::N;
using VekGfxTests::P;
using VekGfxTests::T;

// Opaque white sets all four bytes of a covered pixel to 255, against the zeros left by the clear
// in MakeTarget.
char const* const kWhiteFragment = "#version 140\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";
// The texture coordinates are multiplied by zero: the shader refers to both attributes, yet the
// positions reach clip space unchanged.
char const* const kQuadVertex =
    "#version 140\nin vec3 Position3D;\nin vec2 TextureCoords2D;\n"
    "void main() { gl_Position = vec4(Position3D + vec3(TextureCoords2D * 0.0, 0.0), 1.0); }\n";
// The normal is referenced in the same weightless way, so the colour passed on is exactly the
// vertex colour.
char const* const kColorVertex = "#version 140\nin vec3 Position3D;\nin vec3 Normal;\nin vec4 VertexColor;\n"
                                 "out vec4 color_f;\n"
                                 "void main() { color_f = VertexColor + vec4(Normal * 0.0, 0.0);\n"
                                 "  gl_Position = vec4(Position3D, 1.0); }\n";
char const* const kColorFragment =
    "#version 140\nin vec4 color_f;\nout vec4 fragColor;\nvoid main() { fragColor = color_f; }\n";

// A full-screen quad of every attribute but the scalar: red vertices, texture coordinates far from red.
class ColoredQuadSource : public IGeometrySource
{
public:
    GeometryType GetGeometryType() const override { return GeometryType::Triangles; }
    // Vertices are not shared, so two triangles need 2 * 3 = 6 of them.
    bool HasSharedVertices() const override { return false; }
    std::size_t GetUniqueVertexCount() const override { return 6; }
    std::size_t GetPrimitiveCount() const override { return 2; }
    Flags<VertexAttribute> GetAvailableVertexData() const override { return P | N | T | C; }
    Rect<float, 3> GetBounds() const override { return Rect<float, 3>(); }
    // Delivers everything in one pass and leaves the progress object untouched. The returned 6 and
    // 2 match the vertex and primitive counts announced above.
    GeometryLoadingProgress GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>&,
                                        GeometrySink const& i_sink) const override
    {
        // Two triangles that meet along the diagonal from (-1, -1) to (1, 1) and together fill
        // clip space.
        float const corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        auto positions = i_sink.GetPosition3D().begin();
        auto normals = i_sink.GetNormal().begin();
        auto texCoords = i_sink.GetTexCoords2D().begin();
        auto colors = i_sink.GetColor().begin();
        for (auto const& corner : corners) {
            positions.Write({corner[0], corner[1], 0});
            normals.Write({0, 0, 1});
            // Were these values read as the colour, red would come out near 64 and green near 191
            // instead of 255 and 0, so a mix-up of attributes shows in the pixels.
            texCoords.Write({0.25f, 0.75f});
            colors.Write({255, 0, 0, 255});
        }
        return GeometryLoadingProgress(6, 2);
    }
};

class GLObjectsGLTest : public EglDeviceTest
{
protected:
    void SetUp() override
    {
        EglDeviceTest::SetUp();
        mp_user = std::make_unique<ScopedContextUser>(mp_device->GetContext());
        mp_state = mp_device->GetContextState();
    }
    void TearDown() override
    {
        // The GL objects go before the context user, so that they are deleted while the context is
        // still in use.
        mp_target.reset();
        mp_color.reset();
        mp_user.reset();
        EglDeviceTest::TearDown();
    }

    // Gives null if either stage fails to compile, so callers test the result before drawing. On
    // success the program takes over both shaders.
    std::unique_ptr<GLProgram> Link(Flags<VertexAttribute> i_attributes, char const* ip_vertex, char const* ip_fragment)
    {
        auto vertex = GLShader::CompileFromSource(GL_VERTEX_SHADER, ip_vertex);
        auto fragment = GLShader::CompileFromSource(GL_FRAGMENT_SHADER, ip_fragment);
        if (!vertex || !fragment)
            return nullptr;
        return GLProgram::Create(i_attributes, std::move(vertex), std::move(fragment));
    }

    // A size x size RGBA8 frame-buffer object, bound for the test's span, cleared to black.
    void MakeTarget(unsigned long i_size)
    {
        GLFunctions const& gl = GetCurrentGLFunctions();
        mp_target = std::make_unique<GLFrameBuffer>();
        mp_color = std::make_unique<GLRenderBuffer>();
        ASSERT_TRUE(mp_color->Allocate(*mp_state, SizePixels(i_size, i_size), GL_RGBA8, 0));
        // The binding must come before the attachment call, which acts on whatever frame buffer is
        // bound. It stays pushed until ReadPixels.
        mp_state->FrameBufferBinding.Push(mp_target->GetFramebuffer());
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                     mp_color->GetRenderBuffer());
        ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), gl.glCheckFramebufferStatus(GL_FRAMEBUFFER));
        mp_state->Viewport.Push(SizePixels(i_size, i_size));
        // Viewport and binding have to reach GL before the raw clear below.
        mp_state->Commit();
        gl.glClearColor(0, 0, 0, 0);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }

    // Returns i_size * i_size * 4 bytes, bottom row first, and also ends what MakeTarget began.
    // Call it once for each MakeTarget, with the same size.
    std::vector<unsigned char> ReadPixels(unsigned long i_size)
    {
        std::vector<unsigned char> pixels(i_size * i_size * 4);
        GetCurrentGLFunctions().glReadPixels(0, 0, static_cast<GLsizei>(i_size), static_cast<GLsizei>(i_size), GL_RGBA,
                                             GL_UNSIGNED_BYTE, pixels.data());
        // Popped only after the read, since glReadPixels takes its pixels from the bound frame
        // buffer.
        mp_state->Viewport.Pop();
        mp_state->FrameBufferBinding.Pop();
        // Done while mp_target still owns the name; TearDown deletes the object later.
        mp_state->FrameBufferBinding.ReleaseObject(mp_target->GetFramebuffer());
        return pixels;
    }

    std::unique_ptr<ScopedContextUser> mp_user;
    std::shared_ptr<ContextState> mp_state;
    std::unique_ptr<GLFrameBuffer> mp_target;
    std::unique_ptr<GLRenderBuffer> mp_color;
};

TEST_F(GLObjectsGLTest, HandWrittenProgramLinksAndABrokenShaderLogs)
{
    EXPECT_NE(nullptr, Link(P | T, kQuadVertex, kWhiteFragment));
    CapturedLog log;
    // The undeclared name makes the compilation fail. That is reported through the shader's status
    // and the log, which is why the GL error flag is expected to stay unset.
    EXPECT_EQ(nullptr, GLShader::CompileFromSource(GL_FRAGMENT_SHADER, "#version 140\nvoid main() { nonsense; }\n"));
    EXPECT_TRUE(log.Contains("ERROR: OpenGL shader compilation failed with: ")) << log.GetText();
    EXPECT_EQ(GLenum(GL_NO_ERROR), GetCurrentGLFunctions().glGetError());
}

TEST_F(GLObjectsGLTest, FullscreenQuadCoversEveryPixel)
{
    unsigned long const size = 16;
    auto const program = Link(P | T, kQuadVertex, kWhiteFragment);
    ASSERT_NE(nullptr, program);
    auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
    buffer->Load(*QuadTriangleSource::CreateFullscreen(SizePixels(size, size), SizePixels(size, size)), P | T);
    MakeTarget(size);
    {
        // The activation lasts for this block only. The commit has to follow it and come before
        // the draw.
        auto const active = program->ScopedActivation(*mp_state);
        mp_state->Commit();
        IGeometryBuffer::Send(*buffer, P | T);
    }
    std::vector<unsigned char> const pixels = ReadPixels(size);
    EXPECT_EQ(GLenum(GL_NO_ERROR), GetCurrentGLFunctions().glGetError());
    // All 16 * 16 * 4 = 1024 bytes must be 255; a single uncovered pixel would leave four zeros.
    EXPECT_EQ(std::vector<unsigned char>(size * size * 4, 255), pixels);
}

TEST_F(GLObjectsGLTest, ProgramReadingSomeAttributesSeesTheVertexColours)
{
    unsigned long const size = 8;
    auto const program = Link(P | N | C, kColorVertex, kColorFragment);
    ASSERT_NE(nullptr, program);
    auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
    // The buffer stores four attributes while the program reads three. Send is given the program's
    // own set, so the texture coordinates between the normals and the colours must be skipped
    // correctly.
    buffer->Load(ColoredQuadSource(), P | N | T | C);
    MakeTarget(size);
    {
        auto const active = program->ScopedActivation(*mp_state);
        mp_state->Commit();
        IGeometryBuffer::Send(*buffer, program->GetVertexAttributes());
    }
    std::vector<unsigned char> const pixels = ReadPixels(size);
    // A step of 9 in rows of 8 moves one row up and one column right, so pixels 0, 9, 18 up to 63
    // sample the diagonal.
    for (std::size_t pixel = 0; pixel < size * size; pixel += 9) {
        EXPECT_EQ(255, pixels[pixel * 4 + 0]) << pixel;
        EXPECT_EQ(0, pixels[pixel * 4 + 1]) << pixel;
        EXPECT_EQ(0, pixels[pixel * 4 + 2]) << pixel;
    }
}

TEST_F(GLObjectsGLTest, LoadAfterATwoTextureBindingKeepsTheOtherUnitsTexture)
{
    GLFunctions const& gl = GetCurrentGLFunctions();
    GLTexture first(GL_TEXTURE_2D);
    GLTexture second(GL_TEXTURE_2D);
    // Null data reserves storage without filling it; only the sizes matter in this test.
    ASSERT_TRUE(first.Load(*mp_state, GL_TEXTURE_2D, SizePixels(4, 4), GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    ASSERT_TRUE(second.Load(*mp_state, GL_TEXTURE_2D, SizePixels(8, 8), GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    {
        // Binds both textures at once and releases them straight away, so the reload that follows
        // meets the state left behind by a two-texture draw.
        ScopedTextureBinding const both(*mp_state, {{&first, nullopt}, {&second, nullopt}});
    }
    // If this load reached the wrong texture, the second one would become 16 x 16 and the last
    // copy below would succeed.
    ASSERT_TRUE(first.Load(*mp_state, GL_TEXTURE_2D, SizePixels(16, 16), GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));

    // A 16 x 16 copy fits the reloaded texture only; the other one must still be 8 x 8.
    MakeTarget(16);
    // Copies 16 x 16 pixels from the bound frame buffer into the texture and returns the GL error.
    // A region larger than the texture gives GL_INVALID_VALUE, which makes the copy a probe for
    // the size; reading the error also resets it for the next probe.
    auto const copyError = [&](GLTexture& io_texture) {
        ScopedTextureBinding const binding(*mp_state, io_texture);
        gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 16, 16);
        return gl.glGetError();
    };
    EXPECT_EQ(GLenum(GL_NO_ERROR), copyError(first));
    EXPECT_EQ(GLenum(GL_INVALID_VALUE), copyError(second));
    // The pixels are not needed; the call is made to pop the viewport and binding pushed by
    // MakeTarget.
    ReadPixels(16);
}

TEST_F(GLObjectsGLTest, PassExpectingNothingMapsNothingAndEndsTheLoad)
{
    CapturedLog log;
    VekGfxTests::TestGeometrySource nothing;
    // The source announces no data for the pass although primitives remain, so the load has to
    // stop with a log entry rather than repeat the pass.
    nothing.estimateNothing = true;
    auto const buffer = SegmentedGeometryBuffer::Create(mp_device, GeometryType::Triangles);
    buffer->Load(nothing, P | N);
    EXPECT_TRUE(log.Contains("ERROR: GeometryBuffer::Load yielded no progress though primitives remain to be loaded"))
        << log.GetText();
    EXPECT_EQ(0u, buffer->GetPrimitiveCount());
    // Mapping an empty buffer range is an error in OpenGL, so an unset error flag fits with
    // nothing having been mapped.
    EXPECT_EQ(GLenum(GL_NO_ERROR), GetCurrentGLFunctions().glGetError());
}

} // namespace
