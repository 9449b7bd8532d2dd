#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/FragmentShader.h"
#include "vek/gfx/Internal/shaders/LightingShaderHelper.h"
#include "vek/gfx/Internal/shaders/PhongShaderHelper.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <set>

namespace vek {

class GLProgram;
class GLSLVersion;
class LightingSetupDescription;
class TexturedPhongMaterialDescription;

namespace shaders {

// Phong shading whose diffuse colour is sampled from "SourceTexture"; a grey-scale texture spreads its red
// channel over red, green and blue.
class VEKGFX_EXPORT TexturedPhongMaterialFragmentShader : public internal::FragmentShader
{
public:
    struct VEKGFX_EXPORT ConfigurationType
    {
        // Texture unit 0, not grey-scale: the program fills both in.
        ConfigurationType(TexturedPhongMaterialDescription const& i_material,
                          LightingSetupDescription const& i_lighting);

        LightingSetupDescription const& lighting;
        PhongShaderHelper::ConfigurationType phong;
        int sourceTextureUnit;
        bool sourceIsGrayScale;
    };

    // Throws std::invalid_argument for a negative light count.
    explicit TexturedPhongMaterialFragmentShader(int i_num_lights);

    std::size_t GetNumLights() const { return static_cast<std::size_t>(m_lighting.GetNumLights()); }
    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetInputs() const { return m_inputs; }
    std::set<GLSLUtilityFunction> const& GetUtilityFunctions() const { return m_functions; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_inputs;
    VariableReference m_normal;
    VariableReference m_textureCoordinates;
    std::set<GLSLUtilityFunction> m_functions;
    LightingShaderHelper m_lighting;
    PhongShaderHelper m_phong;
};

} // namespace shaders
} // namespace vek
