#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/Modifier.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"
#include "vek/gfx/RenderData.h"

#include <VekUtility/SizePixels.h>

#include <memory>

namespace vek {

class GLProgram;

namespace shaders {

// Writes screen texture coordinates derived from the clip-space position into an output of the vertex stage;
// the fragment shader that reads them declares the input.
class VEKGFX_EXPORT PositionToTexCoordsModifier : public internal::Modifier
{
public:
    struct ConfigurationType
    {
        renderdata::Vec2<float> scale;
        renderdata::Vec2<float> offset;
    };

    // Maps the viewport onto the used part of a texture: scale = offset = 0.5 * working / allocation per axis;
    // zero for a zero allocation width or height.
    static ConfigurationType CreateConfiguration(SizePixels const& i_working_size, SizePixels const& i_allocation_size);

    // Writes the varying "TextureCoords2D_f".
    PositionToTexCoordsModifier();
    // Throws std::invalid_argument unless the reference is a float vec2 (any precision), not an array.
    explicit PositionToTexCoordsModifier(VariableReference i_output);

    VariableReference const& GetOutput() const { return m_output; }
    // "TextureCoords2DScale" and "TextureCoords2DOffset", highp vec2.
    VariableDefinitionSet const& GetVertexShaderUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetVertexShaderOutputs() const { return m_outputs; }
    void InjectPostVertexShader(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableReference m_output;
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_outputs;
};

} // namespace shaders
} // namespace vek
