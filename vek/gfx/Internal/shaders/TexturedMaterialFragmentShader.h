/*
 * Declares a fragment shader for textured surfaces that need no lights or normals, together with
 * the values it is configured with.
 */
#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/FragmentShader.h"
#include "vek/gfx/Internal/shaders/MaterialShaderHelper.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"

#include <iosfwd>
#include <memory>

namespace vek {

class GLProgram;
class GLSLVersion;

namespace shaders {

// The unlit colour of "SourceTexture" times the material's output scale, with the material's opacity.
class VEKGFX_EXPORT TexturedMaterialFragmentShader : public internal::FragmentShader
{
public:
    struct VEKGFX_EXPORT ConfigurationType
    {
        // There is no constructor to supply defaults: set the unit and the flag before a Push, or
        // their values are indeterminate.
        MaterialShaderHelper::ConfigurationType material;
        int sourceTextureUnit;
        bool sourceIsGrayscale;
    };

    TexturedMaterialFragmentShader();

    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetInputs() const { return m_inputs; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_inputs;
    VariableReference m_textureCoordinates;
    // Source of both the merged uniforms and the configurator that loads them, which keeps the
    // declared names and the loaded names together.
    MaterialShaderHelper m_material;
};

} // namespace shaders
} // namespace vek
