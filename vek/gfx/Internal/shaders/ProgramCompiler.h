#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/GLSLVersion.h"
#include "vek/gfx/Internal/GLProgram.h"
#include "vek/gfx/Internal/GLShader.h"
#include "vek/gfx/Internal/shaders/GLSLWriter.h"
#include "vek/gfx/Internal/shaders/Program.h"

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace vek {
namespace shaders {

// Writes a blueprint's two shaders for one GLSL version, compiles and links them; made for one compilation.
// GL thread for everything that compiles; the Write functions need no context.
class VEKGFX_EXPORT ProgramCompiler
{
public:
    // Throws std::invalid_argument for a version the writer does not support.
    explicit ProgramCompiler(GLSLVersion const& i_version);

    // Throws std::runtime_error "program compilation or linking failed" after logging what failed.
    template <class V, class F, class M> Program<V, F, M> CreateProgram(ProgramBlueprint<V, F, M> const& i_blueprint)
    {
        std::unique_ptr<GLProgram> program = Compile(i_blueprint);
        if (!program)
            throw std::runtime_error("program compilation or linking failed");
        return Program<V, F, M>(i_blueprint, std::move(program));
    }

    // Null when a shader fails to compile or the program to link; the fragment shader is not compiled after a
    // failed vertex shader.
    template <class V, class F, class M>
    std::unique_ptr<GLProgram> Compile(ProgramBlueprint<V, F, M> const& i_blueprint)
    {
        std::unique_ptr<GLShader> vertexShader = CompileVertexShader(i_blueprint);
        if (!vertexShader)
            return nullptr;
        std::unique_ptr<GLShader> fragmentShader = CompileFragmentShader(i_blueprint);
        if (!fragmentShader)
            return nullptr;
        return Link(i_blueprint.GetVertexShader().GetAttributes(), std::move(vertexShader), std::move(fragmentShader));
    }

    template <class V, class F, class M>
    std::unique_ptr<GLShader> CompileVertexShader(ProgramBlueprint<V, F, M> const& i_blueprint)
    {
        return CompileSource(true, WriteVertexShader(i_blueprint));
    }
    template <class V, class F, class M>
    std::unique_ptr<GLShader> CompileFragmentShader(ProgramBlueprint<V, F, M> const& i_blueprint)
    {
        return CompileSource(false, WriteFragmentShader(i_blueprint));
    }

    // The attributes are V's alone: a modifier's attributes reach the program only by name at link time.
    template <class V, class F, class M> std::string WriteVertexShader(ProgramBlueprint<V, F, M> const& i_blueprint)
    {
        Restart();
        WriteDeclarations("VEK_UNIFORM ", i_blueprint.GetVertexShaderUniforms());
        WriteDeclarations("VEK_VS_OUT ", i_blueprint.GetVertexShaderOutputs());
        WriteUtilityFunctions(i_blueprint.GetVertexShaderUtilityFunctions());
        WriteAttributes(i_blueprint.GetVertexShader().GetAttributes());
        m_source << "invariant gl_Position;";
        m_source << "void main() {{";
        i_blueprint.GetModifier().InjectPreVertexShader(m_source, m_version);
        m_source << "}{";
        i_blueprint.GetVertexShader().WriteBody(m_source, m_version);
        m_source << "}{";
        i_blueprint.GetModifier().InjectPostVertexShader(m_source, m_version);
        m_source << "}}";
        return m_source.str();
    }
    template <class V, class F, class M> std::string WriteFragmentShader(ProgramBlueprint<V, F, M> const& i_blueprint)
    {
        Restart();
        WriteDeclarations("VEK_UNIFORM ", i_blueprint.GetFragmentShaderUniforms());
        WriteDeclarations("VEK_FS_IN ", i_blueprint.GetFragmentShaderInputs());
        WriteUtilityFunctions(i_blueprint.GetFragmentShaderUtilityFunctions());
        m_writer.WriteFragmentOutputs();
        m_source << "void main() {{";
        i_blueprint.GetModifier().InjectPreFragmentShader(m_source, m_version);
        m_source << "}{";
        i_blueprint.GetFragmentShader().WriteBody(m_source, m_version);
        m_source << "}{";
        i_blueprint.GetModifier().InjectPostFragmentShader(m_source, m_version);
        m_source << "}}";
        return m_source.str();
    }

private:
    // Empties the stream and writes the header.
    void Restart();
    void WriteDeclarations(char const* ip_storage, VariableDefinitionSet const& i_definitions);
    void WriteUtilityFunctions(std::set<GLSLUtilityFunction> const& i_functions);
    void WriteAttributes(Flags<VertexAttribute> i_attributes);
    // Logs the whole source when the shader does not compile.
    std::unique_ptr<GLShader> CompileSource(bool i_vertex, std::string const& i_source) const;
    std::unique_ptr<GLProgram> Link(Flags<VertexAttribute> i_attributes, std::unique_ptr<GLShader> ip_vertex_shader,
                                    std::unique_ptr<GLShader> ip_fragment_shader) const;

    std::ostringstream m_source;
    GLSLVersion m_version;
    GLSLWriter m_writer;
};

} // namespace shaders
} // namespace vek
