#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/FragmentShader.h"
#include "vek/gfx/Internal/shaders/LightingShaderHelper.h"
#include "vek/gfx/Internal/shaders/PhongShaderHelper.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"

#include <iosfwd>
#include <memory>

namespace vek {

class GLProgram;
class GLSLVersion;
class LightingSetupDescription;
class ToothMaterialDescription;

namespace shaders {

// Phong-like shading that brightens surfaces seen edge-on to a light by up to 0.4 of its diffuse light, on
// both sides of the surface.
class VEKGFX_EXPORT ToothFragmentShader : public internal::FragmentShader
{
public:
    struct VEKGFX_EXPORT ConfigurationType
    {
        // The Phong colours derived from the tooth colour, smoothness 1.
        ConfigurationType(ToothMaterialDescription const& i_material, LightingSetupDescription const& i_lighting);

        LightingSetupDescription const& lighting;
        PhongShaderHelper::ConfigurationType phong;
    };

    // Throws std::invalid_argument for a negative light count.
    explicit ToothFragmentShader(int i_num_lights);

    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetInputs() const { return m_inputs; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_inputs;
    VariableReference m_normal;
    LightingShaderHelper m_lighting;
    PhongShaderHelper m_phong;
};

} // namespace shaders
} // namespace vek
