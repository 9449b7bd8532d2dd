/*
 * Writes a vertex shader body without any transform, for geometry whose positions are already
 * final, and needs no uniforms.
 */
#include "vek/gfx/Internal/shaders/PassThroughVertexShader.h"

#include <ostream>

namespace vek {
namespace shaders {

// Position3D joins the inputs alone, because gl_Position needs it even when the caller does not
// forward it: asking for Normal reads both but outputs just Normal.
PassThroughVertexShader::PassThroughVertexShader(Flags<VertexAttribute> i_attributes)
    : VertexShader(i_attributes | VertexAttribute::Position3D, i_attributes)
{
}

void PassThroughVertexShader::WriteBody(std::ostream& o_stream, GLSLVersion const&) const
{
    o_stream << "gl_Position = vec4(Position3D, 1.0);";
    // The varying is an output only when requested, and GLSL rejects an assignment to an
    // undeclared variable.
    if (IsSubset(VertexAttribute::Position3D, GetOutputAttributes()))
        o_stream << "Position3D_f = Position3D;";
    WriteAttributeCopies(o_stream, false);
}

std::unique_ptr<ProgramConfigurator<NoConfiguration>> PassThroughVertexShader::CreateConfigurator(GLProgram&) const
{
    return std::make_unique<ProgramConfigurator<NoConfiguration>>();
}

} // namespace shaders
} // namespace vek
