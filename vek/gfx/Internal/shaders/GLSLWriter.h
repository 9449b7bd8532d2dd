#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/GLSLVersion.h"
#include "vek/gfx/VertexAttribute.h"

#include <iosfwd>

namespace vek {

// Writes the parts of a shader that depend on the GLSL version. The prologue defines the macros VEK_VS_IN,
// VEK_VS_OUT, VEK_FS_IN, VEK_FS_OUT, VEK_UNIFORM and (ES) VEK_FRAG_COLOR, through which one shader text
// compiles as desktop GLSL 1.30 to 1.50 and as GLSL ES 1.00; on the desktop the precision words are defined
// away. The stream is not owned and must outlive the writer. Any thread.
class VEKGFX_EXPORT GLSLWriter
{
public:
    // Throws std::invalid_argument for a version other than desktop 1.30 to 1.50 and ES 1.00.
    GLSLWriter(std::ostream& o_stream, GLSLVersion const& i_version);

    static bool SupportsVersion(GLSLVersion const& i_version);

    void WriteHeader();
    // "VEK_VS_IN vec3 Position3D;" and so on, a line per set flag in value order.
    void WriteVertexInputs(Flags<VertexAttribute> i_attributes);
    // Declares the output VEK_FRAG_COLOR where the version has user outputs; ES 1.00 writes to the built-in.
    void WriteFragmentOutputs();
    // The varyings "Normal_f" and so on; Position3D has none, positions travel in gl_Position.
    void WriteVertexOutputs(Flags<VertexAttribute> i_attributes);
    void WriteFragmentInputs(Flags<VertexAttribute> i_attributes);
    void WriteDefaultTransformUniforms(bool i_with_normals);
    // Everything after the prologue and the attribute and varying declarations: the transform uniforms and a
    // main that transforms position and normal and copies the other attributes into their varyings.
    void WriteDefaultVertexShader(Flags<VertexAttribute> i_attributes);

    // "VEK_VS_IN vec3 Position3D;" without line break: the declaration every vertex shader reads an attribute
    // through. Throws std::invalid_argument for a value that is not one attribute.
    static void WriteVertexInput(std::ostream& o_stream, VertexAttribute i_attribute);

private:
    void WriteVaryings(char const* ip_macro, Flags<VertexAttribute> i_attributes);

    GLSLVersion m_version;
    std::ostream& m_stream;
};

} // namespace vek
