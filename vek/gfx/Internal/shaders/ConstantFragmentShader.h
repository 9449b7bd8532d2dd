/*
 * Declares a fragment shader whose only uniform is its colour; WriteBody supplies the code, and
 * the configurator sets the colour for a program built from it.
 */
#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/Internal/shaders/FragmentShader.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"

#include <iosfwd>
#include <memory>

namespace vek {

class GLProgram;
class GLSLVersion;

namespace shaders {

// Writes one colour, alpha included, into every fragment.
class VEKGFX_EXPORT ConstantFragmentShader : public internal::FragmentShader
{
public:
    struct ConfigurationType
    {
        // Not explicit, so a Color can be passed directly where a configuration is expected.
        ConfigurationType(Color const& i_color) : color(i_color) {}
        // A copy, so the caller's colour may go away before the push.
        Color color;
    };

    ConstantFragmentShader();

    // "OutputColor", highp vec4.
    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableDefinitionSet m_uniforms;
};

} // namespace shaders
} // namespace vek
