/*
 * Adds a highlight to a fragment colour that has already been written, by appending GLSL and
 * feeding its two uniforms. The constructor registers the uniforms and the variable behind the
 * normal, InjectPostFragmentShader emits the code that reads them, and the configurator uploads
 * their values. The uniform names are repeated as strings in all three places and must stay
 * identical.
 */
#include "vek/gfx/Internal/shaders/EdgeHighlightModifier.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"

#include <ostream>

namespace vek {
namespace shaders {

namespace {

class EdgeHighlightConfigurator : public ProgramConfigurator<EdgeHighlightModifier::ConfigurationType>
{
public:
    explicit EdgeHighlightConfigurator(GLProgram const& i_program)
        : m_factorPower(i_program, "EdgeHighlightFactorPower"), m_term(i_program, "EdgeHighlightTerm")
    {
    }

    void Push(EdgeHighlightModifier::ConfigurationType const& i_configuration) override
    {
        m_factorPower = i_configuration.factorPower;
        float const* term = i_configuration.term;
        m_term = renderdata::Vec4<float>{term[0], term[1], term[2], term[3]};
    }

private:
    ProgramUniform<float> m_factorPower;
    ProgramUniform<renderdata::Vec4<float>> m_term;
};

} // namespace

EdgeHighlightModifier::EdgeHighlightModifier(VariableReference i_normal) : m_normal(std::move(i_normal))
{
    m_uniforms.Add(internal::FloatType(), "EdgeHighlightFactorPower");
    m_uniforms.Add(internal::VectorType(4), "EdgeHighlightTerm");
    m_inputs.Add(m_normal.GetReferencedVariable());
}

void EdgeHighlightModifier::InjectPostFragmentShader(std::ostream& o_stream, GLSLVersion const&) const
{
    // With a positive power the factor is 0 where the normal's z is 1 or -1 and grows to 1 where z
    // is 0; power 2 and z = 0.5 give 0.25. The parentheses let the reference be a whole expression
    // before .z applies, and += keeps the colour written earlier.
    o_stream << "float edgeFactor = pow(1.0 - abs((" << m_normal.GetReferenceCode()
             << ").z), EdgeHighlightFactorPower);VEK_FRAG_COLOR += EdgeHighlightTerm * edgeFactor;";
}

std::unique_ptr<ProgramConfigurator<EdgeHighlightModifier::ConfigurationType>>
EdgeHighlightModifier::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<EdgeHighlightConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
