/*
 * Builds a linked GL program from two compiled shaders and loads uniform values into whichever
 * program is in use. Create validates its arguments, attaches the shaders, fixes the attribute
 * locations, links, and only then hands the program and shaders to a GLProgram object. Callers
 * look up a location on the object, activate the program through ScopedActivation and then call
 * the static setters, which take no program and so depend on that activation. The setters check no
 * GL errors.
 */
#include "vek/gfx/Internal/GLProgram.h"

#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/Internal/GLErrors.h"
#include "vek/gfx/Internal/GLShader.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/logging/DefaultLog.h"
#include "vek/math3d/Matrix.h"

#include <stdexcept>
#include <vector>

namespace vek {

namespace {

bool AttachShader(GLFunctions const& i_gl, GLuint i_program, GLShader const& i_shader)
{
    // The error check is meaningful only because Create drains older errors first; otherwise a
    // stale one would look like a failed attach.
    i_gl.glAttachShader(i_program, i_shader.GetShader());
    return i_gl.glGetError() == GL_NO_ERROR;
}

// Locations count up from 0 in the order the attributes are visited, so three attributes get 0, 1
// and 2. The numbering has no gaps, which suits GLArray, since it enables arrays as a range
// starting at 0. After the first GL error the remaining attributes are skipped.
bool BindAttributeLocations(GLFunctions const& i_gl, GLuint i_program, Flags<VertexAttribute> i_attributes)
{
    GLuint location = 0;
    bool bound = true;
    ForEachVertexAttribute::In(i_attributes, [&](VertexAttribute i_attribute) {
        if (!bound)
            return;
        i_gl.glBindAttribLocation(i_program, location++, GetVertexAttributeName(i_attribute));
        bound = i_gl.glGetError() == GL_NO_ERROR;
    });
    return bound;
}

} // namespace

std::unique_ptr<GLProgram> GLProgram::Create(Flags<VertexAttribute> i_vertexAttributes,
                                             std::unique_ptr<GLShader>&& iop_vertexShader,
                                             std::unique_ptr<GLShader>&& iop_fragmentShader)
{
    // The argument checks come before glCreateProgram, so a throw leaves no GL object behind.
    if (i_vertexAttributes == Flags<VertexAttribute>())
        throw std::invalid_argument("i_vertex_attributes must specify at least one vertex attribute");
    if (!iop_vertexShader || iop_vertexShader->GetType() != GL_VERTEX_SHADER)
        throw std::invalid_argument("ip_vertex_shader must point to a GLShader of type GL_VERTEX_SHADER");
    if (!iop_fragmentShader || iop_fragmentShader->GetType() != GL_FRAGMENT_SHADER)
        throw std::invalid_argument("ip_fragment_shader must point to a GLShader of type GL_FRAGMENT_SHADER");

    GLFunctions const& gl = GetCurrentGLFunctions();
    GLuint const program = gl.glCreateProgram();
    if (program == 0)
        return nullptr;
    DrainPendingGLErrors("GLProgram::Create");
    // Attribute locations take effect at the next link, so binding them has to come before
    // glLinkProgram. On failure the program is deleted here because no GLProgram owns it yet, and
    // the shaders stay with the caller.
    if (!AttachShader(gl, program, *iop_vertexShader) || !AttachShader(gl, program, *iop_fragmentShader) ||
        !BindAttributeLocations(gl, program, i_vertexAttributes)) {
        gl.glDeleteProgram(program);
        return nullptr;
    }
    gl.glLinkProgram(program);
    GLint status = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    // This is the one place where the shaders are moved from; the new object deletes the program
    // from now on.
    if (status != 0)
        return std::make_unique<GLProgram>(program, i_vertexAttributes, std::move(iop_vertexShader),
                                           std::move(iop_fragmentShader));

    GLint length = 0;
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    // The buffer holds at least one zeroed character, so log.data() is a terminated string even
    // when GL reports a log length of 0.
    std::vector<GLchar> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    gl.glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    DefaultLog::Start(Log::Error) << "OpenGL program linking failed with: " << log.data() << std::endl;
    gl.glDeleteProgram(program);
    return nullptr;
}

GLProgram::GLProgram(unsigned int i_name, Flags<VertexAttribute> i_vertexAttributes,
                     std::unique_ptr<GLShader>&& iop_vertexShader, std::unique_ptr<GLShader>&& iop_fragmentShader)
    : m_name(i_name), m_vertexAttributes(i_vertexAttributes), mp_vertexShader(std::move(iop_vertexShader)),
      mp_fragmentShader(std::move(iop_fragmentShader))
{
}

// The program goes first, which detaches its shaders; GL keeps a deleted shader alive for as long
// as it is attached to a program.
GLProgram::~GLProgram()
{
    GetCurrentGLFunctions().glDeleteProgram(m_name);
    mp_fragmentShader.reset();
    mp_vertexShader.reset();
}

// The location belongs to this program's link and can't be used with another program. GL silently
// ignores -1 in the glUniform calls, so SetUniform with a missing uniform does nothing, whereas
// LoadUniformArray throws for it.
int GLProgram::GetUniformLocation(std::string const& i_name) const
{
    return GetCurrentGLFunctions().glGetUniformLocation(m_name, i_name.c_str());
}

state::ScopedState<state::SingleStateTracker<unsigned int>> GLProgram::ScopedActivation(ContextState& io_state) const
{
    return state::CreateScopedState(io_state.Program, m_name);
}

void GLProgram::SetUniform(int i_location, Matrix<float> const& i_value)
{
    // GL_FALSE means no transposition: GL reads the 16 floats column by column.
    GetCurrentGLFunctions().glUniformMatrix4fv(i_location, 1, GL_FALSE, i_value.GetAsPtr());
}

void GLProgram::SetUniform(int i_location, Color i_value)
{
    GetCurrentGLFunctions().glUniform4f(i_location, i_value.red, i_value.green, i_value.blue, i_value.alpha);
}

void GLProgram::SetUniform(int i_location, float i_value)
{
    GetCurrentGLFunctions().glUniform1f(i_location, i_value);
}

void GLProgram::SetUniform(int i_location, int i_value)
{
    GetCurrentGLFunctions().glUniform1i(i_location, i_value);
}

void GLProgram::SetUniform(int i_location, bool i_value)
{
    // GLSL bool uniforms have no setter of their own; GL accepts an integer and treats 0 as false.
    GetCurrentGLFunctions().glUniform1i(i_location, i_value ? 1 : 0);
}

void GLProgram::SetUniform(int i_location, SizePixels const& i_value)
{
    // The size is loaded as two integers, so the shader must declare an ivec2; GL rejects the call
    // for a vec2.
    GetCurrentGLFunctions().glUniform2i(i_location, static_cast<GLint>(i_value.GetWidth()),
                                        static_cast<GLint>(i_value.GetHeight()));
}

void GLProgram::SetUniform(int i_location, renderdata::Vec2<float> const& i_value)
{
    GetCurrentGLFunctions().glUniform2f(i_location, i_value.x, i_value.y);
}

void GLProgram::SetUniform(int i_location, renderdata::Vec3<float> const& i_value)
{
    GetCurrentGLFunctions().glUniform3f(i_location, i_value.x, i_value.y, i_value.z);
}

void GLProgram::SetUniform(int i_location, renderdata::Vec4<float> const& i_value)
{
    GetCurrentGLFunctions().glUniform4f(i_location, i_value.x, i_value.y, i_value.z, i_value.w);
}

void GLProgram::SetUniform(int i_location, Vector<float, 3> const& i_value)
{
    GetCurrentGLFunctions().glUniform3f(i_location, i_value[0], i_value[1], i_value[2]);
}

void GLProgram::SetUniformArray(int i_location, unsigned long i_count, renderdata::Vec2<float> const* ip_values)
{
    // i_count counts vectors, not floats: 4 values read 8 consecutive floats. The cast therefore
    // relies on Vec2<float> being exactly two packed floats.
    GetCurrentGLFunctions().glUniform2fv(i_location, static_cast<GLsizei>(i_count),
                                         reinterpret_cast<float const*>(ip_values));
}

void GLProgram::SetUniformArray(int i_location, unsigned long i_count, float const* ip_values)
{
    GetCurrentGLFunctions().glUniform1fv(i_location, static_cast<GLsizei>(i_count), ip_values);
}

void GLProgram::SetUniformArray(int i_location, unsigned long i_count, renderdata::Vec3<float> const* ip_values)
{
    // Needs three packed floats per element; padding in Vec3<float> would shift each value after
    // the first.
    GetCurrentGLFunctions().glUniform3fv(i_location, static_cast<GLsizei>(i_count),
                                         reinterpret_cast<float const*>(ip_values));
}

} // namespace vek
