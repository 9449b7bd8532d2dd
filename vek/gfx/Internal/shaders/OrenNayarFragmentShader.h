#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/Internal/shaders/FragmentShader.h"
#include "vek/gfx/Internal/shaders/LightingShaderHelper.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"

#include <iosfwd>
#include <memory>
#include <set>

namespace vek {

class GLProgram;
class GLSLVersion;
class LightingSetupDescription;

namespace shaders {

// Rough diffuse shading without highlights: an ambient colour plus the Oren-Nayar reflection of each light.
class VEKGFX_EXPORT OrenNayarFragmentShader : public internal::FragmentShader
{
public:
    struct VEKGFX_EXPORT ConfigurationType
    {
        // Both colours opaque white; the caller sets the squared sigma.
        explicit ConfigurationType(LightingSetupDescription const& i_lighting);

        LightingSetupDescription const& lighting;
        float squaredSigma = 0.0f;
        Color ambient;
        Color diffuse;
    };

    // Throws std::invalid_argument for a negative light count.
    explicit OrenNayarFragmentShader(int i_num_lights);

    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetInputs() const { return m_inputs; }
    std::set<GLSLUtilityFunction> const& GetUtilityFunctions() const { return m_functions; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    LightingShaderHelper m_lighting;
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_inputs;
    std::set<GLSLUtilityFunction> m_functions;
    VariableReference m_normal;
};

} // namespace shaders
} // namespace vek
