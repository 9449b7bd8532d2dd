#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableDefinitionSet.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

namespace vek {

class GLProgram;
class GLSLVersion;
class LightingSetupDescription;

namespace shaders {

// The directional lights of a lit fragment shader, built for one number of lights N: the uniform arrays
// "LightSourceColors" and "LightSourceDirections" (highp vec3, N each; none for N = 0) and the loop over them.
class VEKGFX_EXPORT LightingShaderHelper
{
public:
    using ConfigurationType = LightingSetupDescription;

    explicit LightingShaderHelper(std::uint64_t i_number_of_lights);

    std::uint64_t GetNumLights() const { return m_numberOfLights; }
    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    // Opens a loop over lightSourceIndex that declares lightSourceColor and lightSourceDirection; shaders write
    // the loop only for N above 0.
    void OpenLightingLoop(std::ostream& o_stream, GLSLVersion const& i_version) const;
    void CloseLightingLoop(std::ostream& o_stream, GLSLVersion const& i_version) const;
    // The push loads each light's colour (without alpha) and direction; it throws std::out_of_range, loading
    // nothing, for a setup of another number of lights, and ignores the setup for N = 0.
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    std::uint64_t m_numberOfLights;
    VariableDefinitionSet m_uniforms;
};

} // namespace shaders
} // namespace vek
