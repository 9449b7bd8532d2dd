/*
 * Generates a shader that outputs one uniform colour. The name "OutputColor" is the only link
 * between the constructor's declaration, the statement from WriteBody and the configurator's
 * uniform, so it has to change in all three together.
 */
#include "vek/gfx/Internal/shaders/ConstantFragmentShader.h"

#include "vek/gfx/Internal/ProgramUniform.h"

#include <ostream>

namespace vek {
namespace shaders {

namespace {

class ConstantConfigurator : public ProgramConfigurator<ConstantFragmentShader::ConfigurationType>
{
public:
    explicit ConstantConfigurator(GLProgram const& i_program) : m_outputColor(i_program, "OutputColor") {}

    void Push(ConstantFragmentShader::ConfigurationType const& i_configuration) override
    {
        m_outputColor = i_configuration.color;
    }

private:
    ProgramUniform<Color> m_outputColor;
};

} // namespace

ConstantFragmentShader::ConstantFragmentShader()
{
    m_uniforms.Add(VariableType(PrimitiveType::Float, CompoundType::Vector, 4, 0, PrecisionHint::High), "OutputColor");
}

// The version is ignored because the body is a single assignment without a texture lookup, and so
// needs no version-dependent spelling.
void ConstantFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const&) const
{
    o_stream << "VEK_FRAG_COLOR = OutputColor;";
}

std::unique_ptr<ProgramConfigurator<ConstantFragmentShader::ConfigurationType>>
ConstantFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<ConstantConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
