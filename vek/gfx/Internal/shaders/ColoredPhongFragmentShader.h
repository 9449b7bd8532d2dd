/*
 * Declares a Phong fragment shader for a light count fixed at construction. The sets filled by the
 * constructor describe what the body needs, WriteBody supplies the body, and a configurator made
 * for the finished program takes one ConfigurationType per push.
 */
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
class PhongBasedMaterialDescription;

namespace shaders {

// Phong shading with the interpolated vertex colour (without its alpha) added to the ambient colour.
class VEKGFX_EXPORT ColoredPhongFragmentShader
{
public:
    struct VEKGFX_EXPORT ConfigurationType
    {
        ConfigurationType(PhongBasedMaterialDescription const& i_material, LightingSetupDescription const& i_lighting);

        // Only a reference is kept, so the setup given to the constructor must outlive this
        // object; a temporary would be gone by the time of a later push.
        LightingSetupDescription const& lighting;
        PhongShaderHelper::ConfigurationType phong;
    };

    // Throws std::invalid_argument for a negative light count.
    explicit ColoredPhongFragmentShader(int i_num_lights);

    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetInputs() const { return m_inputs; }
    std::set<GLSLUtilityFunction> const& GetUtilityFunctions() const { return m_functions; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    // Initialised first, so a negative light count throws before the other members are built.
    LightingShaderHelper m_lighting;
    PhongShaderHelper m_phong;
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_inputs;
    std::set<GLSLUtilityFunction> m_functions;
    // Kept after its variable is registered in m_inputs, because WriteBody needs the reference
    // again to name the input in the code.
    VariableReference m_normal;
    VariableReference m_vertexColor;
};

} // namespace shaders
} // namespace vek
