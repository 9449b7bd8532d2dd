#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/EnvironmentMap.h"
#include "vek/gfx/Internal/shaders/FragmentShader.h"
#include "vek/gfx/Internal/shaders/LightingShaderHelper.h"
#include "vek/gfx/Internal/shaders/PhongShaderHelper.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"
#include "vek/math3d/Matrix.h"

#include <iosfwd>
#include <memory>
#include <set>

namespace vek {

class GLProgram;
class GLSLVersion;
class LightingSetupDescription;
class MetalMaterialDescription;

namespace shaders {

// Phong shading plus the environment seen along the reflected view ray, tinted by "EnvironmentReflectionColor":
// from a longitude-latitude texture, a cube map, or black (no environment sampler at all).
class VEKGFX_EXPORT MetalMaterialFragmentShader : public internal::FragmentShader
{
public:
    struct VEKGFX_EXPORT ConfigurationType
    {
        // Identity inverse view matrix and unit 0: the program fills both in.
        ConfigurationType(MetalMaterialDescription const& i_material, LightingSetupDescription const& i_lighting);

        LightingSetupDescription const& lighting;
        PhongShaderHelper::ConfigurationType phong;
        Color reflectionColor;
        Matrix<float> viewInverse;
        int environmentMapUnit;
    };

    // Throws std::invalid_argument for a negative light count or an environment type outside the enumeration.
    MetalMaterialFragmentShader(int i_num_lights, EnvironmentMapType i_environment_map_type);

    EnvironmentMapType GetEnvironmentMapType() const { return m_environmentMapType; }
    int GetNumLights() const { return static_cast<int>(m_lighting.GetNumLights()); }
    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetInputs() const { return m_inputs; }
    std::set<GLSLUtilityFunction> const& GetUtilityFunctions() const { return m_functions; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    EnvironmentMapType m_environmentMapType;
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_inputs;
    VariableReference m_normal;
    std::set<GLSLUtilityFunction> m_functions;
    LightingShaderHelper m_lighting;
    PhongShaderHelper m_phong;
};

} // namespace shaders
} // namespace vek
