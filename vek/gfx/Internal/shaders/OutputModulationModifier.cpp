/*
 * Tints what the fragment shader has written by a varying that it declares as an input; it uses no
 * uniforms, so its configurator is the plain one for an empty configuration.
 */
#include "vek/gfx/Internal/shaders/OutputModulationModifier.h"

#include "vek/gfx/Internal/shaders/ShaderTypes.h"

#include <ostream>

namespace vek {
namespace shaders {

OutputModulationModifier::OutputModulationModifier()
    : m_color(VariableDefinition(internal::VectorType(4, PrecisionHint::Low), "VertexColor_f"))
{
    m_inputs.Add(m_color.GetReferencedVariable());
}

void OutputModulationModifier::InjectPostFragmentShader(std::ostream& o_stream, GLSLVersion const&) const
{
    // Has to follow the body's assignment to VEK_FRAG_COLOR, whose value it multiplies. Alpha is
    // scaled too: 0.5 with a vertex alpha of 0.5 becomes 0.25.
    o_stream << "VEK_FRAG_COLOR *= " << m_color.GetReferenceCode() << ";";
}

std::unique_ptr<ProgramConfigurator<NoConfiguration>> OutputModulationModifier::CreateConfigurator(GLProgram&) const
{
    return std::make_unique<ProgramConfigurator<NoConfiguration>>();
}

} // namespace shaders
} // namespace vek
