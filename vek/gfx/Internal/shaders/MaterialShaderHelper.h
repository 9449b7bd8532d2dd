#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableDefinitionSet.h"

#include <memory>

namespace vek {

class GLProgram;
class MaterialDescription;

namespace shaders {

// A material's opacity and output scale as the highp float uniforms "MaterialOpacity" and "MaterialOutputScale".
class VEKGFX_EXPORT MaterialShaderHelper
{
public:
    struct VEKGFX_EXPORT ConfigurationType
    {
        ConfigurationType(float i_opacity, float i_output_scale) : opacity(i_opacity), outputScale(i_output_scale) {}
        ConfigurationType(MaterialDescription const& i_material);
        ConfigurationType& operator=(MaterialDescription const& i_material);

        float opacity;
        float outputScale;
    };

    MaterialShaderHelper();

    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    // The push loads the opacity, then the output scale.
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableDefinitionSet m_uniforms;
};

} // namespace shaders
} // namespace vek
