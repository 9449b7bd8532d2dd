#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableDefinitionSet.h"

#include <memory>

namespace vek {

class GLProgram;
class PhongBasedMaterialDescription;

namespace shaders {

// The Phong parameters of a lit fragment shader: the highp vec3 uniforms "PhongAmbientColor",
// "PhongDiffuseColor" and "PhongSpecularColor" and the highp float "PhongSpecularPower".
class VEKGFX_EXPORT PhongShaderHelper
{
public:
    struct VEKGFX_EXPORT ConfigurationType
    {
        ConfigurationType(Color const& i_ambient, Color const& i_diffuse, Color const& i_specular, float i_smoothness)
            : ambient(i_ambient), diffuse(i_diffuse), specular(i_specular), smoothness(i_smoothness)
        {
        }
        ConfigurationType(PhongBasedMaterialDescription const& i_material);
        ConfigurationType& operator=(PhongBasedMaterialDescription const& i_material);

        Color ambient;
        Color diffuse;
        Color specular;
        float smoothness;
    };

    PhongShaderHelper();

    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    // The push loads the three colours without alpha, then the specular power 1 + 15 s, s the smoothness
    // clamped to [0, 1] (1 when it is not a number).
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableDefinitionSet m_uniforms;
};

} // namespace shaders
} // namespace vek
