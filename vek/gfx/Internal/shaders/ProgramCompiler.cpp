/*
 * Builds the GLSL text of a program piece by piece, then compiles and links it. The templates in
 * the header write both shaders into the same stream, one after the other, so each starts with
 * Restart and copies its text out before the next begins. Failures are logged here and returned as
 * null, which Compile passes on and CreateProgram turns into an exception.
 */
#include "vek/gfx/Internal/shaders/ProgramCompiler.h"

#include "vek/gfx/GLFunctions.h"
#include "vek/logging/DefaultLog.h"

namespace vek {
namespace shaders {

// The writer works on m_source, so m_source must stay declared before m_writer.
ProgramCompiler::ProgramCompiler(GLSLVersion const& i_version) : m_version(i_version), m_writer(m_source, i_version) {}

void ProgramCompiler::Restart()
{
    m_source.str(std::string());
    // str() replaces the text but keeps the error flags; a stream left in a failed state would
    // drop everything written after it.
    m_source.clear();
    m_writer.WriteHeader();
}

void ProgramCompiler::WriteDeclarations(char const* ip_storage, VariableDefinitionSet const& i_definitions)
{
    for (VariableDefinition const& definition : i_definitions) {
        m_source << ip_storage;
        definition.Write(m_source, m_version);
    }
}

void ProgramCompiler::WriteUtilityFunctions(std::set<GLSLUtilityFunction> const& i_functions)
{
    // The set yields each function once, even when the shader and the modifier both ask for it.
    for (GLSLUtilityFunction const function : i_functions)
        GLSLUtils::WriteUtilityFunction(function, m_source, m_version);
}

void ProgramCompiler::WriteAttributes(Flags<VertexAttribute> i_attributes)
{
    ForEachVertexAttribute::In(
        i_attributes, [this](VertexAttribute i_attribute) { GLSLWriter::WriteVertexInput(m_source, i_attribute); });
}

std::unique_ptr<GLShader> ProgramCompiler::CompileSource(bool i_vertex, std::string const& i_source) const
{
    std::unique_ptr<GLShader> shader =
        GLShader::CompileFromSource(i_vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, i_source);
    if (!shader)
        DefaultLog::Start(Log::Error) << (i_vertex ? "Vertex" : "Fragment")
                                      << " shader compilation failed. Attempted source code:\n"
                                      << i_source << std::endl;
    return shader;
}

std::unique_ptr<GLProgram> ProgramCompiler::Link(Flags<VertexAttribute> i_attributes,
                                                 std::unique_ptr<GLShader> ip_vertex_shader,
                                                 std::unique_ptr<GLShader> ip_fragment_shader) const
{
    std::unique_ptr<GLProgram> program =
        GLProgram::Create(i_attributes, std::move(ip_vertex_shader), std::move(ip_fragment_shader));
    if (!program)
        DefaultLog::Start(Log::Error) << "Failed to link program from compiled shaders" << std::endl;
    return program;
}

} // namespace shaders
} // namespace vek
