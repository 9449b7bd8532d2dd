#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/FragmentShader.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"

#include <iosfwd>
#include <memory>

namespace vek {

class GLProgram;
class GLSLVersion;

namespace shaders {

// The scaled second difference of a texture across three taps: an edginess at the threshold gives 0, at the
// maximum 1, in all four channels.
class VEKGFX_EXPORT EdgeFindingFragmentShader : public internal::FragmentShader
{
public:
    struct ConfigurationType
    {
        ConfigurationType(float i_threshold, float i_maximum, int i_texture_unit)
            : threshold(i_threshold), maximum(i_maximum), textureUnit(i_texture_unit)
        {
        }
        float threshold;
        float maximum;
        int textureUnit;
    };

    // Throws std::invalid_argument for a reference that is not a float vec2, naming the first such argument.
    EdgeFindingFragmentShader(VariableReference i_left_tex_coords, VariableReference i_center_tex_coords,
                              VariableReference i_right_tex_coords);

    // "EdginessThreshold" and "EdginessScale", highp float; "EdgyTexture", highp sampler2D.
    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetInputs() const { return m_inputs; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    // Loads EdginessScale = 1 / (maximum - threshold), computed at every push.
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableReference m_left;
    VariableReference m_center;
    VariableReference m_right;
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_inputs;
};

} // namespace shaders
} // namespace vek
