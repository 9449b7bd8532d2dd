#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/Modifier.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"

#include <memory>

namespace vek {

class GLProgram;
class MaterialDescription;

namespace shaders {

// Scales the output colour by a material's output scale and its alpha by the material's opacity.
class VEKGFX_EXPORT MaterialAlphaModifier : public internal::Modifier
{
public:
    struct VEKGFX_EXPORT ConfigurationType
    {
        ConfigurationType(MaterialDescription const& i_material);
        ConfigurationType& operator=(MaterialDescription const& i_material);
        float opacity;
        float outputScale;
    };

    MaterialAlphaModifier();

    // "MaterialOpacity" and "MaterialOutputScale", highp float.
    VariableDefinitionSet const& GetFragmentShaderUniforms() const { return m_uniforms; }
    void InjectPostFragmentShader(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableDefinitionSet m_uniforms;
};

} // namespace shaders
} // namespace vek
