#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/Modifier.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"

#include <VekUtility/SizePixels.h>

#include <memory>

namespace vek {

class GLProgram;

namespace shaders {

// Discards the fragments that are not behind the previous depth layer, whose depth texture is bound with depth
// comparison GL_GREATER.
class VEKGFX_EXPORT DepthPeelingModifier : public internal::Modifier
{
public:
    struct ConfigurationType
    {
        ConfigurationType(float i_depth_offset, SizePixels const& i_working_size, SizePixels const& i_allocation_size,
                          int i_texture_unit)
            : depthOffset(i_depth_offset), workingSize(i_working_size), allocationSize(i_allocation_size),
              textureUnit(i_texture_unit)
        {
        }
        float depthOffset;
        SizePixels workingSize;
        SizePixels allocationSize;
        int textureUnit;
    };

    DepthPeelingModifier();

    // "ScreenToPrevLayerDepthTexture", highp mat4.
    VariableDefinitionSet const& GetVertexShaderUniforms() const { return m_vertexUniforms; }
    // "PrevLayerDepthTextureCoords", highp vec4.
    VariableDefinitionSet const& GetVertexShaderOutputs() const { return m_varyings; }
    // "PrevLayerDepthTexture", highp sampler2DShadow.
    VariableDefinitionSet const& GetFragmentShaderUniforms() const { return m_fragmentUniforms; }
    VariableDefinitionSet const& GetFragmentShaderInputs() const { return m_varyings; }

    void InjectPostVertexShader(std::ostream& o_stream, GLSLVersion const& i_version) const;
    void InjectPreFragmentShader(std::ostream& o_stream, GLSLVersion const& i_version) const;
    // Computes the window-to-texture matrix on every push; the uniform loads it only when it changed.
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableDefinitionSet m_vertexUniforms;
    VariableDefinitionSet m_varyings;
    VariableDefinitionSet m_fragmentUniforms;
};

} // namespace shaders
} // namespace vek
