#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/FragmentShader.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"
#include "vek/math3d/Matrix.h"

#include <iosfwd>
#include <memory>
#include <set>

namespace vek {

class GLProgram;
class GLSLVersion;

namespace shaders {

// For a front-face fragment, the view-space distance to the back face whose window depth
// "BackfaceDepthTexture2D" holds, over the falloff and clamped to [0, 1], in all four channels.
class VEKGFX_EXPORT CalculateThicknessFragmentShader : public internal::FragmentShader
{
public:
    struct ConfigurationType
    {
        ConfigurationType(float i_falloff, Matrix<float> const& i_projection_inverse, int i_backface_depth_unit)
            : falloff(i_falloff), projectionInverse(i_projection_inverse), backfaceDepthUnit(i_backface_depth_unit)
        {
        }
        float falloff;
        Matrix<float> projectionInverse;
        int backfaceDepthUnit;
    };

    // Reads the back-face depth at "TextureCoords2D_f".
    CalculateThicknessFragmentShader();
    explicit CalculateThicknessFragmentShader(VariableReference i_tex_coords);

    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetInputs() const { return m_inputs; }
    std::set<GLSLUtilityFunction> const& GetUtilityFunctions() const { return m_functions; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableReference m_texCoords;
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_inputs;
    std::set<GLSLUtilityFunction> m_functions;
};

} // namespace shaders
} // namespace vek
