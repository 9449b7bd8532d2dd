/*
 * Declares the material uniforms of Phong shading and loads them from colours and a smoothness. A
 * configuration comes either from single values or from a material description, and the
 * configurator turns it into uniform values on Push. The uniform names appear both in the helper's
 * constructor and in the configurator, and they must stay equal in the two places.
 */
#include "vek/gfx/Internal/shaders/PhongShaderHelper.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/PhongBasedMaterialDescription.h"

#include <algorithm>
#include <cmath>

namespace vek {
namespace shaders {

namespace {

renderdata::Vec3<float> WithoutAlpha(Color const& i_color)
{
    return {i_color.red, i_color.green, i_color.blue};
}

// Maps smoothness linearly to an exponent from 1 to 16: 0.5 gives 1 + 15 * 0.5 = 8.5, while -2 is
// clamped to 0 and gives 1, and 3 is clamped to 1 and gives 16. Comparisons with NaN are false, so
// the explicit test keeps the result independent of the argument order in std::min and std::max.
float SpecularPower(float i_smoothness)
{
    float const smoothness = std::isnan(i_smoothness) ? 1.0f : std::max(0.0f, std::min(1.0f, i_smoothness));
    return 1.0f + 15.0f * smoothness;
}

class PhongConfigurator : public ProgramConfigurator<PhongShaderHelper::ConfigurationType>
{
public:
    explicit PhongConfigurator(GLProgram const& i_program)
        : m_ambient(i_program, "PhongAmbientColor"), m_diffuse(i_program, "PhongDiffuseColor"),
          m_specular(i_program, "PhongSpecularColor"), m_specularPower(i_program, "PhongSpecularPower")
    {
    }

    void Push(PhongShaderHelper::ConfigurationType const& i_configuration) override
    {
        m_ambient = WithoutAlpha(i_configuration.ambient);
        m_diffuse = WithoutAlpha(i_configuration.diffuse);
        m_specular = WithoutAlpha(i_configuration.specular);
        m_specularPower = SpecularPower(i_configuration.smoothness);
    }

private:
    ProgramUniform<renderdata::Vec3<float>> m_ambient;
    ProgramUniform<renderdata::Vec3<float>> m_diffuse;
    ProgramUniform<renderdata::Vec3<float>> m_specular;
    ProgramUniform<float> m_specularPower;
};

} // namespace

// Copies the values out of the material, so later changes to it reach the uniforms only through a
// new configuration or assignment.
PhongShaderHelper::ConfigurationType::ConfigurationType(PhongBasedMaterialDescription const& i_material)
    : ambient(i_material.GetAmbientColor()), diffuse(i_material.GetDiffuseColor()),
      specular(i_material.GetSpecularColor()), smoothness(i_material.GetSmoothness())
{
}

PhongShaderHelper::ConfigurationType&
PhongShaderHelper::ConfigurationType::operator=(PhongBasedMaterialDescription const& i_material)
{
    // The right side is already a ConfigurationType, so this runs the implicit assignment rather
    // than calling this operator again.
    return *this = ConfigurationType(i_material);
}

PhongShaderHelper::PhongShaderHelper()
{
    VariableType const colorType(PrimitiveType::Float, CompoundType::Vector, 3, 0, PrecisionHint::High);
    m_uniforms.Add(colorType, "PhongAmbientColor");
    m_uniforms.Add(colorType, "PhongDiffuseColor");
    m_uniforms.Add(colorType, "PhongSpecularColor");
    m_uniforms.Add(VariableType(PrimitiveType::Float, CompoundType::None, 0, 0, PrecisionHint::High),
                   "PhongSpecularPower");
}

std::unique_ptr<ProgramConfigurator<PhongShaderHelper::ConfigurationType>>
PhongShaderHelper::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<PhongConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
