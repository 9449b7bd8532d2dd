/*
 * Compiles shader source into an owned GL shader object. CompileFromSource deletes the GL name
 * itself on each failure after creation, and the GLShader destructor does so once compilation has
 * succeeded.
 */
#include "vek/gfx/Internal/GLShader.h"

#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/Internal/GLErrors.h"
#include "vek/logging/DefaultLog.h"

#include <stdexcept>
#include <vector>

namespace vek {

std::unique_ptr<GLShader> GLShader::CompileFromSource(unsigned int i_type, std::string const& i_source)
{
    if (i_type != GL_VERTEX_SHADER && i_type != GL_FRAGMENT_SHADER)
        throw std::invalid_argument("i_type must be GL_VERTEX_SHADER or GL_FRAGMENT_SHADER");
    GLFunctions const& gl = GetCurrentGLFunctions();
    GLuint const name = gl.glCreateShader(i_type);
    if (name == 0)
        return nullptr;
    DrainPendingGLErrors("GLShader::CompileFromSource");
    GLchar const* text = i_source.c_str();
    // A null length array makes GL read the text up to its terminating zero, so a zero character
    // inside i_source would end the source early.
    gl.glShaderSource(name, 1, &text, nullptr);
    if (gl.glGetError() != GL_NO_ERROR) {
        gl.glDeleteShader(name);
        return nullptr;
    }
    gl.glCompileShader(name);
    GLint status = 0;
    // Compile failures are reported through this status and not through glGetError, hence the
    // separate check.
    gl.glGetShaderiv(name, GL_COMPILE_STATUS, &status);
    if (status != 0)
        return std::make_unique<GLShader>(name, i_type);

    GLint length = 0;
    gl.glGetShaderiv(name, GL_INFO_LOG_LENGTH, &length);
    // One zeroed character is the minimum, which keeps the logged text terminated when there is no
    // log.
    std::vector<GLchar> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    gl.glGetShaderInfoLog(name, static_cast<GLsizei>(log.size()), nullptr, log.data());
    DefaultLog::Start(Log::Error) << "OpenGL shader compilation failed with: " << log.data() << std::endl;
    gl.glDeleteShader(name);
    return nullptr;
}

GLShader::~GLShader()
{
    GetCurrentGLFunctions().glDeleteShader(m_name);
}

} // namespace vek
