/*
 * Declares two scalar material uniforms and loads them from a small configuration of plain floats.
 * The constructor's declarations and MaterialConfigurator find each other by uniform name alone,
 * so both places must spell the names alike.
 */
#include "vek/gfx/Internal/shaders/MaterialShaderHelper.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/MaterialDescription.h"

namespace vek {
namespace shaders {

namespace {

class MaterialConfigurator : public ProgramConfigurator<MaterialShaderHelper::ConfigurationType>
{
public:
    explicit MaterialConfigurator(GLProgram const& i_program)
        : m_opacity(i_program, "MaterialOpacity"), m_outputScale(i_program, "MaterialOutputScale")
    {
    }

    void Push(MaterialShaderHelper::ConfigurationType const& i_configuration) override
    {
        m_opacity = i_configuration.opacity;
        m_outputScale = i_configuration.outputScale;
    }

private:
    ProgramUniform<float> m_opacity;
    ProgramUniform<float> m_outputScale;
};

} // namespace

// Copies the two values, so later changes to the material do not reach this configuration. Not
// explicit, so a MaterialDescription can be passed where a configuration is expected.
MaterialShaderHelper::ConfigurationType::ConfigurationType(MaterialDescription const& i_material)
    : opacity(i_material.GetOpacity()), outputScale(i_material.GetOutputScale())
{
}

// Refreshes an existing configuration from a material by the same two reads as the constructor.
MaterialShaderHelper::ConfigurationType&
MaterialShaderHelper::ConfigurationType::operator=(MaterialDescription const& i_material)
{
    opacity = i_material.GetOpacity();
    outputScale = i_material.GetOutputScale();
    return *this;
}

MaterialShaderHelper::MaterialShaderHelper()
{
    VariableType const floatType(PrimitiveType::Float, CompoundType::None, 0, 0, PrecisionHint::High);
    m_uniforms.Add(floatType, "MaterialOpacity");
    m_uniforms.Add(floatType, "MaterialOutputScale");
}

std::unique_ptr<ProgramConfigurator<MaterialShaderHelper::ConfigurationType>>
MaterialShaderHelper::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<MaterialConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
