#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/MaterialShaderHelper.h"
#include "vek/gfx/Internal/shaders/Modifier.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"

#include <memory>

namespace vek {

class GLProgram;

namespace shaders {

// Scales the output colour by a material's output scale and its alpha by the material's opacity.
class VEKGFX_EXPORT MaterialAlphaModifier : public internal::Modifier
{
public:
    // Opacity and output scale, made from or assigned a MaterialDescription.
    using ConfigurationType = MaterialShaderHelper::ConfigurationType;

    // "MaterialOpacity" and "MaterialOutputScale", highp float.
    VariableDefinitionSet const& GetFragmentShaderUniforms() const { return m_material.GetUniforms(); }
    void InjectPostFragmentShader(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const
    {
        return m_material.CreateConfigurator(i_program);
    }

private:
    MaterialShaderHelper m_material;
};

} // namespace shaders
} // namespace vek
