#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/FragmentShader.h"
#include "vek/gfx/Internal/shaders/LightingShaderHelper.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"
#include "vek/math3d/Matrix.h"

#include <iosfwd>
#include <memory>
#include <set>

namespace vek {

class GLProgram;
class GLSLVersion;
class LightingSetupDescription;

namespace shaders {

// The values of one ray-casting draw: texture units, the matrix from normalized device coordinates to volume
// texture coordinates, the view normal matrix, the step in texture coordinates and in millimetres, gradient
// shading on or off, and the lighting setup, which must outlive the push.
struct VEKGFX_EXPORT RayCastingParameters
{
    int entryTextureUnit;
    int exitTextureUnit;
    Matrix<float> canViewToTexture;
    Matrix<float> modelViewNormals;
    float volumeStepSize;
    float volumeStepSizeMm;
    bool reflectionMode;
};

// Ray casting of a scalar volume between per-pixel entry and exit depths: each sample is mapped through a
// transfer function (its opacity is that of a 1 mm slab), optionally shaded by the volume gradient, and
// composited front to back into a premultiplied colour; the march stops once alpha exceeds 0.95.
class VEKGFX_EXPORT DVRFragmentShader : public internal::FragmentShader
{
public:
    struct VEKGFX_EXPORT ConfigurationType
    {
        ConfigurationType(int i_volume_unit, int i_transfer_unit, int i_entry_unit, int i_exit_unit,
                          Matrix<float> i_can_view_to_texture, Matrix<float> i_model_view_normals, float i_step_size,
                          float i_step_size_mm, bool i_reflection_mode, LightingSetupDescription const& i_lighting)
            : volumeTextureUnit(i_volume_unit),
              transferTextureUnit(i_transfer_unit), parameters{i_entry_unit,         i_exit_unit, i_can_view_to_texture,
                                                               i_model_view_normals, i_step_size, i_step_size_mm,
                                                               i_reflection_mode},
              lighting(i_lighting)
        {
        }

        int volumeTextureUnit;
        int transferTextureUnit;
        RayCastingParameters parameters;
        LightingSetupDescription const& lighting;
    };

    // Throws std::invalid_argument for a negative light count.
    explicit DVRFragmentShader(int i_num_lights);

    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetInputs() const { return m_inputs; }
    std::set<GLSLUtilityFunction> const& GetUtilityFunctions() const { return m_functions; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    // The push checks the lighting setup before it loads anything.
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    LightingShaderHelper m_lighting;
    VariableReference m_position;
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_inputs;
    std::set<GLSLUtilityFunction> m_functions;
};

// Ray casting as DVRFragmentShader with two transfer functions, mixed per sample by the red channel of
// "BlendVolume" (0 the first, 1 the second).
class VEKGFX_EXPORT BlendedDVRFragmentShader : public internal::FragmentShader
{
public:
    struct VEKGFX_EXPORT ConfigurationType
    {
        ConfigurationType(int i_volume_unit, int i_transfer0_unit, int i_transfer1_unit, int i_blend_unit,
                          int i_entry_unit, int i_exit_unit, Matrix<float> i_can_view_to_texture,
                          Matrix<float> i_model_view_normals, float i_step_size, float i_step_size_mm,
                          bool i_reflection_mode, LightingSetupDescription const& i_lighting)
            : volumeTextureUnit(i_volume_unit), transferTexture0Unit(i_transfer0_unit),
              transferTexture1Unit(i_transfer1_unit),
              blendVolumeUnit(i_blend_unit), parameters{i_entry_unit,         i_exit_unit, i_can_view_to_texture,
                                                        i_model_view_normals, i_step_size, i_step_size_mm,
                                                        i_reflection_mode},
              lighting(i_lighting)
        {
        }

        int volumeTextureUnit;
        int transferTexture0Unit;
        int transferTexture1Unit;
        int blendVolumeUnit;
        RayCastingParameters parameters;
        LightingSetupDescription const& lighting;
    };

    // Throws std::invalid_argument for a negative light count.
    explicit BlendedDVRFragmentShader(int i_num_lights);

    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetInputs() const { return m_inputs; }
    std::set<GLSLUtilityFunction> const& GetUtilityFunctions() const { return m_functions; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    // The push loads all its own uniforms before it checks the lighting setup.
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    LightingShaderHelper m_lighting;
    VariableReference m_position;
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_inputs;
    std::set<GLSLUtilityFunction> m_functions;
};

} // namespace shaders
} // namespace vek
