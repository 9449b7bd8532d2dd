/*
 * Wraps a buffer object whose store is sized by Allocate and then written through the pointer that
 * Lock returns, until Unlock hands the contents back to GL.
 */
#include "vek/gfx/Internal/GLBuffer.h"

#include "vek/gfx/DeviceContext.h"

#include <stdexcept>

namespace vek {

GLBuffer::GLBuffer()
{
    GetCurrentGLFunctions().glGenBuffers(1, &m_name);
}

GLBuffer::~GLBuffer()
{
    GetCurrentGLFunctions().glDeleteBuffers(1, &m_name);
}

void GLBuffer::Allocate(unsigned long i_bytes)
{
    if (i_bytes == m_size)
        return;
    GLFunctions const& gl = GetCurrentGLFunctions();
    gl.glBindBuffer(GL_ARRAY_BUFFER, m_name);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(i_bytes), nullptr, GL_STATIC_DRAW);
    // The size is read back from GL rather than copied from the request, because the next call
    // compares its argument with m_size. A negative answer is recorded as 0.
    GLint size = 0;
    gl.glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    m_size = size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

void* GLBuffer::Lock()
{
    GLFunctions const& gl = GetCurrentGLFunctions();
    gl.glBindBuffer(GL_ARRAY_BUFFER, m_name);
    GLint mapped = 0;
    // The mapped state is asked of GL, so this class keeps no lock flag that could disagree with
    // it.
    gl.glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_MAPPED, &mapped);
    if (mapped == 1)
        throw std::domain_error("can't lock a locked buffer");
    return gl.glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY);
}

bool GLBuffer::Unlock()
{
    GLFunctions const& gl = GetCurrentGLFunctions();
    gl.glBindBuffer(GL_ARRAY_BUFFER, m_name);
    return gl.glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
}

} // namespace vek
