#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"
#include "vek/gfx/MaterialDescription.h"

#include <ostream>

namespace vek {
namespace shaders {

namespace {

class MaterialAlphaConfigurator : public ProgramConfigurator<MaterialAlphaModifier::ConfigurationType>
{
public:
    explicit MaterialAlphaConfigurator(GLProgram const& i_program)
        : m_opacity(i_program, "MaterialOpacity"), m_outputScale(i_program, "MaterialOutputScale")
    {
    }

    void Push(MaterialAlphaModifier::ConfigurationType const& i_configuration) override
    {
        m_opacity = i_configuration.opacity;
        m_outputScale = i_configuration.outputScale;
    }

private:
    ProgramUniform<float> m_opacity;
    ProgramUniform<float> m_outputScale;
};

} // namespace

MaterialAlphaModifier::ConfigurationType::ConfigurationType(MaterialDescription const& i_material)
    : opacity(i_material.GetOpacity()), outputScale(i_material.GetOutputScale())
{
}

MaterialAlphaModifier::ConfigurationType&
MaterialAlphaModifier::ConfigurationType::operator=(MaterialDescription const& i_material)
{
    opacity = i_material.GetOpacity();
    outputScale = i_material.GetOutputScale();
    return *this;
}

MaterialAlphaModifier::MaterialAlphaModifier()
{
    m_uniforms.Add(internal::FloatType(), "MaterialOpacity");
    m_uniforms.Add(internal::FloatType(), "MaterialOutputScale");
}

void MaterialAlphaModifier::InjectPostFragmentShader(std::ostream& o_stream, GLSLVersion const&) const
{
    o_stream << "VEK_FRAG_COLOR *= vec4(vec3(MaterialOutputScale), MaterialOpacity);";
}

std::unique_ptr<ProgramConfigurator<MaterialAlphaModifier::ConfigurationType>>
MaterialAlphaModifier::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<MaterialAlphaConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
