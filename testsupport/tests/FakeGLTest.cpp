/*
 * Checks the fake GL from both sides: a test calls GL through the function table and reads the
 * effect back from m_gl, or sets an answer on m_gl first and reads it through the table. The cases
 * cover the call record, generated names, preset answers and buffer memory.
 */
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using TestGL::FakeGL;

class FakeGLHarness : public TestGL::FakeGLTest
{
protected:
    // Bound after the base class is constructed and before SetUp runs, so what it refers to is
    // settled by then.
    vek::GLFunctions const& gl = vek::GetCurrentGLFunctions();
};

TEST_F(FakeGLHarness, RecordsCallsInOrderExceptIgnoredOnes)
{
    m_gl.Ignore("glGetError");
    gl.glViewport(0, 0, 640, 480);
    gl.glGetError();
    gl.glClearColor(0.5f, 0.25f, 0.0f, 1.0f);
    gl.glGetUniformLocation(3, "u_color");
    // Floats are recorded in short form, 1.0f as 1, and strings keep their quotes.
    EXPECT_EQ((std::vector<std::string>{"glViewport(0, 0, 640, 480)", "glClearColor(0.5, 0.25, 0, 1)",
                                        "glGetUniformLocation(3, \"u_color\")"}),
              m_gl.TakeCalls());
    // TakeCalls empties the record as it returns it.
    EXPECT_EQ(std::vector<std::string>(), m_gl.GetCalls());
    // Call builds expected text in the same format; enums appear as decimal numbers, GL_TEXTURE_2D
    // as 3553.
    EXPECT_EQ(FakeGL::Call("glBindTexture", GL_TEXTURE_2D, 4), "glBindTexture(3553, 4)");
}

TEST_F(FakeGLHarness, HandsOutNamesPerObjectKind)
{
    GLuint buffers[2] = {};
    GLuint texture = 0;
    gl.glGenBuffers(2, buffers);
    gl.glGenTextures(1, &texture);
    // Buffers, textures, programs and shaders each count from 1; both shader types share one
    // count.
    EXPECT_EQ(1u, buffers[0]);
    EXPECT_EQ(2u, buffers[1]);
    EXPECT_EQ(1u, texture);
    EXPECT_EQ(1u, gl.glCreateProgram());
    EXPECT_EQ(1u, gl.glCreateShader(GL_VERTEX_SHADER));
    EXPECT_EQ(2u, gl.glCreateShader(GL_FRAGMENT_SHADER));
}

TEST_F(FakeGLHarness, AnswersQueriesAsTheTestSetsThem)
{
    GLint value = -1;
    m_gl.SetInteger(GL_MAX_TEXTURE_SIZE, 1024);
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    EXPECT_EQ(1024, value);

    m_gl.SetCompileResult(false, "0:1: syntax error");
    gl.glGetShaderiv(1, GL_COMPILE_STATUS, &value);
    EXPECT_EQ(GL_FALSE, value);
    gl.glGetShaderiv(1, GL_INFO_LOG_LENGTH, &value);
    // The log has 17 characters, and GL counts the terminator in the queried length: 18. The
    // length returned with the text leaves it out.
    ASSERT_EQ(18, value);
    std::vector<GLchar> log(static_cast<std::size_t>(value));
    GLsizei length = 0;
    gl.glGetShaderInfoLog(1, value, &length, log.data());
    EXPECT_EQ(17, length);
    EXPECT_STREQ("0:1: syntax error", log.data());
    gl.glGetProgramiv(1, GL_LINK_STATUS, &value);
    EXPECT_EQ(GL_TRUE, value);

    // Injected errors queue up and come out oldest first, one for each glGetError.
    m_gl.InjectError(GL_INVALID_ENUM);
    m_gl.InjectError(GL_OUT_OF_MEMORY);
    EXPECT_EQ(GLenum(GL_INVALID_ENUM), gl.glGetError());
    EXPECT_EQ(GLenum(GL_OUT_OF_MEMORY), gl.glGetError());
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());

    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), gl.glCheckFramebufferStatus(GL_FRAMEBUFFER));
    m_gl.SetFramebufferStatus(GL_FRAMEBUFFER_UNSUPPORTED);
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_UNSUPPORTED), gl.glCheckFramebufferStatus(GL_FRAMEBUFFER));

    GLint const color = gl.glGetUniformLocation(1, "u_color");
    EXPECT_EQ(color, gl.glGetUniformLocation(1, "u_color"));
    EXPECT_NE(color, gl.glGetUniformLocation(1, "u_world"));
    // -1 is GL's own answer for a uniform that the program does not have.
    m_gl.SetUniformLocation("u_missing", -1);
    EXPECT_EQ(-1, gl.glGetUniformLocation(1, "u_missing"));
}

TEST_F(FakeGLHarness, MapsBuffersToMemoryOfTheirSize)
{
    GLuint buffer = 0;
    gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, 12, nullptr, GL_STATIC_DRAW);
    GLint value = 0;
    gl.glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &value);
    EXPECT_EQ(12, value);

    auto* const mapped = static_cast<char*>(gl.glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY));
    ASSERT_NE(nullptr, mapped);
    gl.glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_MAPPED, &value);
    EXPECT_EQ(GL_TRUE, value);
    // Eleven characters and the terminator fill the 12 bytes exactly.
    std::memcpy(mapped, "hello world", 12);
    EXPECT_EQ(GL_TRUE, gl.glUnmapBuffer(GL_ARRAY_BUFFER));
    gl.glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_MAPPED, &value);
    EXPECT_EQ(GL_FALSE, value);
    std::vector<char> const contents = m_gl.GetBufferContents(buffer);
    EXPECT_STREQ("hello world", contents.data());

    gl.glDeleteBuffers(1, &buffer);
    EXPECT_TRUE(m_gl.GetBufferContents(buffer).empty());
}

} // namespace
