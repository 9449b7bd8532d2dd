/*
 * Generates the GLSL that overwrites a fragment's alpha with a mask sample, and supplies the
 * texture unit the mask is read from. The constructor records which uniform and input the
 * generated line needs, and the configurator sets the uniform for each configuration.
 */
#include "vek/gfx/Internal/shaders/AlphaMaskModifier.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"

#include <ostream>

namespace vek {
namespace shaders {

namespace {

class AlphaMaskConfigurator : public ProgramConfigurator<AlphaMaskModifier::ConfigurationType>
{
public:
    // The name must match the declared uniform and the one in the injected code, or the unit would
    // not reach the sampler.
    explicit AlphaMaskConfigurator(GLProgram const& i_program) : m_texture(i_program, "AlphaMaskTexture2D") {}

    void Push(AlphaMaskModifier::ConfigurationType const& i_configuration) override
    {
        m_texture = i_configuration.textureUnit;
    }

private:
    ProgramUniform<int> m_texture;
};

} // namespace

AlphaMaskModifier::AlphaMaskModifier()
    : AlphaMaskModifier(VariableReference(VariableDefinition(internal::VectorType(2), "TextureCoords2D_f")))
{
}

AlphaMaskModifier::AlphaMaskModifier(VariableReference i_coordinates) : m_coordinates(std::move(i_coordinates))
{
    m_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler2D, PrecisionHint::Low), "AlphaMaskTexture2D");
    m_inputs.Add(m_coordinates.GetReferencedVariable());
}

void AlphaMaskModifier::InjectPostFragmentShader(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    // Alpha is replaced, not multiplied: a mask value of 0.25 gives alpha 0.25 whatever the
    // fragment shader wrote, and the colour channels stay as they are.
    o_stream << "VEK_FRAG_COLOR.a = "
             << GLSLUtils::GetColorTexture2D("AlphaMaskTexture2D", m_coordinates.GetReferenceCode(), false, i_version)
             << ".r;";
}

std::unique_ptr<ProgramConfigurator<AlphaMaskModifier::ConfigurationType>>
AlphaMaskModifier::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<AlphaMaskConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
