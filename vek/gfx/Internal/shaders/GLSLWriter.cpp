/*
 * Writes the version-dependent pieces of a shader to a stream it is given, each method appending
 * at the current position. The order of calls is therefore the order of the source: header first,
 * since the other pieces use its macros, then declarations, then the main function. The
 * constructor rejects unsupported versions, so the writing methods need not check again. Vertex
 * outputs and fragment inputs come from one shared routine, which keeps the interface between the
 * two stages in step.
 */
#include "vek/gfx/Internal/shaders/GLSLWriter.h"

#include <ostream>
#include <stdexcept>

namespace vek {

namespace {

// Attribute types as declared by the writer: positions and normals at default precision.
char const* InputType(VertexAttribute i_attribute)
{
    // There is no default case, so a combination of flags or an unknown value leaves the switch
    // and reaches the throw.
    switch (i_attribute) {
    case VertexAttribute::Position3D:
    case VertexAttribute::Normal:
        return "vec3";
    case VertexAttribute::TextureCoords2D:
        return "vec2";
    case VertexAttribute::VertexColor:
        return "lowp vec4";
    case VertexAttribute::VertexScalar:
        return "float";
    }
    throw std::invalid_argument("i_attribute must be a single vertex attribute");
}

// GLSL 1.30 replaced attribute and varying by in and out, and gl_FragColor by declared outputs.
bool HasInOut(GLSLVersion const& i_version)
{
    // Among the supported versions only ES 1.00 fails this test: its major is 1 and its minor 0.
    return i_version.GetMajorVersion() >= 2 || i_version.GetMinorVersion() >= 30;
}

bool IsDesktopBefore130(GLSLVersion const& i_version)
{
    return !i_version.IsGLSLES() && i_version.GetMajorVersion() == 1 && i_version.GetMinorVersion() < 30;
}

bool IsES2(GLSLVersion const& i_version)
{
    return i_version.IsGLSLES() && i_version.GetMajorVersion() <= 2;
}

} // namespace

GLSLWriter::GLSLWriter(std::ostream& o_stream, GLSLVersion const& i_version) : m_version(i_version), m_stream(o_stream)
{
    if (!SupportsVersion(i_version))
        throw std::invalid_argument("unsupported GLSL version");
}

// Desktop minors are tested as a range, so 1.30, 1.40 and 1.50 pass, while 1.20 and 3.30 do not.
// Widening it means checking the version tests in WriteHeader too.
bool GLSLWriter::SupportsVersion(GLSLVersion const& i_version)
{
    int const major = i_version.GetMajorVersion();
    int const minor = i_version.GetMinorVersion();
    if (i_version.IsGLSLES())
        return major == 1 && minor == 0;
    return major == 1 && minor >= 30 && minor <= 50;
}

void GLSLWriter::WriteHeader()
{
    // GLSL requires #version ahead of everything but comments and white space, so nothing may be
    // written to the stream before this call.
    m_stream << "#version " << m_version.GetVersionString() << '\n';
    if (m_version.IsGLSLES())
        m_stream << "precision highp float;\n";
    else
        m_stream << "#define highp\n#define mediump\n#define lowp\n";
    if (HasInOut(m_version))
        m_stream << "#define VEK_VS_IN in\n#define VEK_VS_OUT out\n#define VEK_FS_IN in\n#define VEK_FS_OUT out\n";
    else
        m_stream << "#define VEK_VS_IN attribute\n#define VEK_VS_OUT varying\n#define VEK_FS_IN varying\n"
                    "#define VEK_FS_OUT\n";
    m_stream << "#define VEK_UNIFORM uniform\n";
    // Without user-declared outputs the name is a macro for the built-in. In the other versions
    // WriteFragmentOutputs declares a real variable of that name, so shader code can assign to
    // VEK_FRAG_COLOR either way.
    if (m_version.GetMajorVersion() == 1 && m_version.GetMinorVersion() < 30)
        m_stream << "#define VEK_FRAG_COLOR gl_FragColor\n";
    if (IsES2(m_version) || IsDesktopBefore130(m_version))
        m_stream << "#extension GL_OES_standard_derivatives : enable\n#extension GL_EXT_shader_texture_lod : enable\n";
    if (IsES2(m_version))
        m_stream << "#extension GL_EXT_shadow_samplers : enable\n";
    m_stream << "#define M_PI 3.141593\n";
}

void GLSLWriter::WriteVertexInput(std::ostream& o_stream, VertexAttribute i_attribute)
{
    // The type is looked up before anything is written, so an invalid attribute throws without
    // leaving half a declaration in the stream.
    char const* const type = InputType(i_attribute);
    o_stream << "VEK_VS_IN " << type << ' ' << GetVertexAttributeName(i_attribute) << ';';
}

void GLSLWriter::WriteVertexInputs(Flags<VertexAttribute> i_attributes)
{
    ForEachVertexAttribute::In(i_attributes, [this](VertexAttribute i_attribute) {
        WriteVertexInput(m_stream, i_attribute);
        m_stream << '\n';
    });
}

void GLSLWriter::WriteFragmentOutputs()
{
    if (HasInOut(m_version))
        m_stream << "VEK_FS_OUT vec4 VEK_FRAG_COLOR;\n";
}

// Both stages pass their own macro and are meant to pass the same attributes, since GLSL matches
// varyings by name and type. For Normal the vertex stage gets "VEK_VS_OUT mediump vec3 Normal_f;"
// and the fragment stage the same line with VEK_FS_IN.
void GLSLWriter::WriteVaryings(char const* ip_macro, Flags<VertexAttribute> i_attributes)
{
    ForEachVertexAttribute::In(i_attributes, [&](VertexAttribute i_attribute) {
        if (i_attribute == VertexAttribute::Position3D)
            return;
        // The normal is an unqualified vec3 as an attribute but mediump as a varying, so InputType
        // can't serve here.
        char const* const type = i_attribute == VertexAttribute::Normal ? "mediump vec3" : InputType(i_attribute);
        m_stream << ip_macro << ' ' << type << ' ' << GetVertexAttributeName(i_attribute) << "_f;\n";
    });
}

void GLSLWriter::WriteVertexOutputs(Flags<VertexAttribute> i_attributes)
{
    WriteVaryings("VEK_VS_OUT", i_attributes);
}

void GLSLWriter::WriteFragmentInputs(Flags<VertexAttribute> i_attributes)
{
    WriteVaryings("VEK_FS_IN", i_attributes);
}

void GLSLWriter::WriteDefaultTransformUniforms(bool i_with_normals)
{
    m_stream << "VEK_UNIFORM mat4 ModelViewProjection;\n";
    if (i_with_normals)
        m_stream << "VEK_UNIFORM mat4 ModelViewNormals;\n";
}

// The varyings assigned here must have been declared by WriteVertexOutputs with the same
// attributes, and the inputs by WriteVertexInputs. gl_Position is written only if the Position3D
// flag is set.
void GLSLWriter::WriteDefaultVertexShader(Flags<VertexAttribute> i_attributes)
{
    WriteDefaultTransformUniforms(IsSubset(VertexAttribute::Normal, i_attributes));
    // invariant makes programs that compute the position by the same expression from the same
    // inputs agree exactly, which matters when several passes draw the same geometry and compare
    // depths.
    m_stream << "invariant gl_Position;\nvoid main() {\n";
    ForEachVertexAttribute::In(i_attributes, [this](VertexAttribute i_attribute) {
        switch (i_attribute) {
        case VertexAttribute::Position3D:
            m_stream << "gl_Position=(ModelViewProjection * vec4(Position3D, 1));\n";
            break;
        case VertexAttribute::Normal:
            // The 0 as fourth component drops the matrix's translation, where the position uses 1
            // to keep it. The result isn't normalised here.
            m_stream << "Normal_f=(ModelViewNormals * vec4(Normal, 0)).xyz;\n";
            break;
        default:
            m_stream << GetVertexAttributeName(i_attribute) << "_f=" << GetVertexAttributeName(i_attribute) << ";\n";
            break;
        }
    });
    m_stream << "}\n";
}

} // namespace vek
