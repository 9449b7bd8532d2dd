#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/GLSLUtils.h"
#include "vek/gfx/Internal/shaders/LightingShaderHelper.h"
#include "vek/gfx/Internal/shaders/PhongShaderHelper.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableDefinitionSet.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"

#include <iosfwd>
#include <memory>
#include <set>

namespace vek {

class GLProgram;
class GLSLVersion;
class LightingSetupDescription;
class ScalarPhongMaterialDescription;

namespace shaders {

// Phong shading whose base colour is read from a one-row colour ramp at s = (scalar + offset) x scale, t = 0,
// in place of the ambient colour.
class VEKGFX_EXPORT ScalarPhongFragmentShader
{
public:
    struct VEKGFX_EXPORT ConfigurationType
    {
        ConfigurationType(ScalarPhongMaterialDescription const& i_material, LightingSetupDescription const& i_lighting);

        LightingSetupDescription const& lighting;
        PhongShaderHelper::ConfigurationType phong;
        int mappingTextureUnit;
        float scalarOffset;
        float scalarScale;
    };

    // Throws std::invalid_argument for a negative light count.
    explicit ScalarPhongFragmentShader(int i_num_lights);

    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetInputs() const { return m_inputs; }
    std::set<GLSLUtilityFunction> const& GetUtilityFunctions() const { return m_functions; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    LightingShaderHelper m_lighting;
    PhongShaderHelper m_phong;
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_inputs;
    std::set<GLSLUtilityFunction> m_functions;
    VariableReference m_normal;
    VariableReference m_vertexScalar;
};

} // namespace shaders
} // namespace vek
