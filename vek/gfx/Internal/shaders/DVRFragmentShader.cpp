/*
 * Generates two volume ray-casting shaders that differ only in how a sample becomes a colour. Both
 * WriteBody methods call WriteRayCasting, which emits the march and calls back for the statements
 * that declare "src". AddSharedUniforms declares what the march reads, and RayCastingUniforms
 * assigns the same names apart from the volume and the lights, which each configurator handles
 * itself. A uniform is tied to its declaration, its use in the GLSL text and its configurator by
 * the name string alone, so a renamed uniform must change in each of these places.
 */
#include "vek/gfx/Internal/shaders/DVRFragmentShader.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/LitShaderPieces.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"
#include "vek/gfx/LightingSetupDescription.h"

#include <functional>
#include <ostream>

namespace vek {
namespace shaders {

namespace {

// The uniforms both ray-casting shaders share besides the volume, the transfer functions and the lights.
class RayCastingUniforms
{
public:
    explicit RayCastingUniforms(GLProgram const& i_program)
        : m_entry(i_program, "EntryTexture"), m_exit(i_program, "ExitTexture"),
          m_canViewToTexture(i_program, "CanViewToTexture"), m_modelViewNormals(i_program, "ModelViewNormals"),
          m_stepSize(i_program, "VolumeStepSize"), m_stepSizeMm(i_program, "VolumeStepSizeMm"),
          m_reflectionMode(i_program, "ReflectionMode")
    {
    }

    // Both configurators call this from Push, so a new shared parameter needs an assignment here,
    // a member, and a declaration in AddSharedUniforms.
    void Load(RayCastingParameters const& i_parameters)
    {
        m_entry = i_parameters.entryTextureUnit;
        m_exit = i_parameters.exitTextureUnit;
        m_canViewToTexture = i_parameters.canViewToTexture;
        m_modelViewNormals = i_parameters.modelViewNormals;
        m_stepSize = i_parameters.volumeStepSize;
        m_stepSizeMm = i_parameters.volumeStepSizeMm;
        m_reflectionMode = i_parameters.reflectionMode;
    }

private:
    // Samplers are set as int because OpenGL expects the index of the texture unit, not the name
    // of the texture.
    ProgramUniform<int> m_entry;
    ProgramUniform<int> m_exit;
    ProgramUniform<Matrix<float>> m_canViewToTexture;
    ProgramUniform<Matrix<float>> m_modelViewNormals;
    ProgramUniform<float> m_stepSize;
    ProgramUniform<float> m_stepSizeMm;
    ProgramUniform<bool> m_reflectionMode;
};

class DVRConfigurator : public ProgramConfigurator<DVRFragmentShader::ConfigurationType>
{
public:
    DVRConfigurator(GLProgram& i_program, LightingShaderHelper const& i_lighting)
        : mp_lighting(i_lighting.CreateConfigurator(i_program)), m_shared(i_program),
          m_volume(i_program, "VolumeTexture"), m_transfer(i_program, "TransferTexture")
    {
    }

    void Push(DVRFragmentShader::ConfigurationType const& i_configuration) override
    {
        // Goes first so that a rejected lighting setup leaves the uniforms below as the previous
        // push set them.
        mp_lighting->Push(i_configuration.lighting);
        m_shared.Load(i_configuration.parameters);
        m_volume = i_configuration.volumeTextureUnit;
        m_transfer = i_configuration.transferTextureUnit;
    }

private:
    std::unique_ptr<ProgramConfigurator<LightingSetupDescription>> mp_lighting;
    RayCastingUniforms m_shared;
    ProgramUniform<int> m_volume;
    ProgramUniform<int> m_transfer;
};

class BlendedDVRConfigurator : public ProgramConfigurator<BlendedDVRFragmentShader::ConfigurationType>
{
public:
    BlendedDVRConfigurator(GLProgram& i_program, LightingShaderHelper const& i_lighting)
        : mp_lighting(i_lighting.CreateConfigurator(i_program)), m_shared(i_program),
          m_volume(i_program, "VolumeTexture"), m_transfer0(i_program, "TransferTexture0"),
          m_transfer1(i_program, "TransferTexture1"), m_blend(i_program, "BlendVolume")
    {
    }

    void Push(BlendedDVRFragmentShader::ConfigurationType const& i_configuration) override
    {
        m_volume = i_configuration.volumeTextureUnit;
        m_transfer0 = i_configuration.transferTexture0Unit;
        m_transfer1 = i_configuration.transferTexture1Unit;
        m_blend = i_configuration.blendVolumeUnit;
        m_shared.Load(i_configuration.parameters);
        // Goes last, unlike in DVRConfigurator: when the lighting setup is rejected, the uniforms
        // above already hold the new values.
        mp_lighting->Push(i_configuration.lighting);
    }

private:
    std::unique_ptr<ProgramConfigurator<LightingSetupDescription>> mp_lighting;
    RayCastingUniforms m_shared;
    ProgramUniform<int> m_volume;
    ProgramUniform<int> m_transfer0;
    ProgramUniform<int> m_transfer1;
    ProgramUniform<int> m_blend;
};

// Declares what WriteRayCasting reads for either shader. The transfer textures and the blend
// volume are left to the constructors, since they are used only in the callbacks.
void AddSharedUniforms(VariableDefinitionSet& io_uniforms, LightingShaderHelper const& i_lighting)
{
    io_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler3D), "VolumeTexture");
    io_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler2D), "EntryTexture");
    io_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler2D), "ExitTexture");
    io_uniforms.Add(internal::MatrixType(), "CanViewToTexture");
    io_uniforms.Add(internal::MatrixType(), "ModelViewNormals");
    io_uniforms.Add(internal::FloatType(), "VolumeStepSize");
    io_uniforms.Add(internal::FloatType(), "VolumeStepSizeMm");
    io_uniforms.Add(VariableType(PrimitiveType::Bool, CompoundType::None, 0, 0, PrecisionHint::None), "ReflectionMode");
    io_uniforms.Merge(i_lighting.GetUniforms());
}

// The march; i_write_source writes the statements that set "src" from "vol_sample" and "vol_sample_point".
void WriteRayCasting(std::ostream& o_stream, GLSLVersion const& i_version, VariableReference const& i_position,
                     LightingShaderHelper const& i_lighting, std::function<void()> const& i_write_source)
{
    std::string const& p = i_position.GetReferenceCode();
    // The depth textures are read at the fragment's own pixel, so they must line up with the
    // render target. A stored depth of 0.75 becomes 0.75 * 2 - 1 = 0.5 in device coordinates. The
    // transformed points are not divided by w, and distance takes in all four components, so
    // CanViewToTexture has to leave w at 1. A ray of length 0.9 with step 0.25 gets ceil(3.6) = 4
    // samples, at 0, 0.25, 0.5 and 0.75. Equal entry and exit give no steps, so t / max_t is not
    // evaluated and the output is transparent black.
    o_stream << "ivec2 pixel_pos = ivec2(int(gl_FragCoord.x), int(gl_FragCoord.y));"
             << "highp float entry = texelFetch(EntryTexture, pixel_pos, 0)"
             << ".r;"
             << "highp float exit = texelFetch(ExitTexture, pixel_pos, 0)"
             << ".r;"
             << "highp vec4 entry_point = vec4(" << p << ".xy, entry * 2 - 1, 1.0);"
             << "highp vec4 entry_point_obj = CanViewToTexture * entry_point;"
             << "highp vec4 exit_point = vec4(" << p << ".xy, exit * 2 - 1, 1.0);"
             << "highp vec4 exit_point_obj = CanViewToTexture * exit_point;"
             << "highp float max_t = distance(entry_point_obj, exit_point_obj);"
             << "int nr_vol_steps = int(ceil(max_t / VolumeStepSize));"
             << "highp vec4 dst = vec4(0);"
             << "for(int i = 0; i < nr_vol_steps; ++i) {"
             << "highp float t = i * VolumeStepSize;"
             << "highp vec3 vol_sample_point = mix(entry_point_obj.xyz, exit_point_obj.xyz, t / max_t);"
             << "highp float vol_sample = "
             << GLSLUtils::GetColorTexture3D("VolumeTexture", "vol_sample_point", i_version) << ".r;";
    // Called inside the loop body, after "vol_sample" and "vol_sample_point" are declared and
    // before "src" is read. The callback must declare "src" as a vec4 that can be modified, since
    // shading and opacity correction overwrite it.
    i_write_source();
    // Fully transparent samples skip the gradient lookups, as they add nothing to the result. The
    // weight grows with the gradient: length 2 gives 0.5 * 0.5 = 0.25, and from length 4 on it
    // stays at 0.5, so at least half of the unlit colour remains. The w of 0 keeps any translation
    // in the matrix out of the normal.
    o_stream << "if(ReflectionMode && src.a > 0.0) {"
             << "highp vec3 grad = GetGradientCentralDifferences(VolumeTexture, vol_sample_point, 0.005);"
             << "highp float length_grad = length(grad);"
             << "highp float lighting_weight = 0.5 * clamp(0.25 * length_grad, 0, 1);"
             << "highp vec3 normal = (ModelViewNormals * vec4(- grad / length_grad, 0.0)).xyz;"
             << "highp vec3 lightingResult = vec3(0);";
    // The absolute value lights both sides of a surface alike, so the sign of the normal does not
    // matter. The lights are summed before the clamp that follows the loop.
    internal::WriteLightingLoop(o_stream, i_lighting, i_version, [&] {
        o_stream << "lightingResult += abs(dot(normal, lightSourceDirection)) * lightSourceColor;";
    });
    // The clamp to 1 means that shading can darken a sample but not brighten it, however many
    // lights add up. The opacity correction must precede compositing: an opacity of 0.5 becomes 1
    // - 0.5^2 = 0.75 for a 2 mm step and about 0.29 for a 0.5 mm step. Compositing then weights
    // each sample by what still shows through: with dst.a at 0.6 and src.a at 0.5, alpha grows by
    // 0.4 * 0.5 to 0.8. After the early break, dst.a is written as it stands, not rounded up to 1.
    o_stream << "lightingResult = clamp(lightingResult, vec3(0), vec3(1));"
             << "src.rgb = (1.0 - lighting_weight) * src.rgb + lighting_weight * lightingResult * src.rgb;"
             << "}"
             // The transfer function's opacity is that of a 1 mm slab.
             << "src.a = 1.0 - pow(1.0 - src.a, VolumeStepSizeMm);"
             << "dst.rgb = dst.rgb + (1.0 - dst.a) * src.a * src.rgb;"
             << "dst.a = dst.a + (1.0 - dst.a) * src.a;"
             << "if(dst.a > 0.95) {"
             << "break;"
             << "}"
             << "}"
             << "VEK_FRAG_COLOR = dst;";
}

} // namespace

DVRFragmentShader::DVRFragmentShader(int i_num_lights)
    : m_lighting(internal::CheckedLightCount(i_num_lights)),
      m_position(internal::FragmentAttributeReference(VertexAttribute::Position3D))
{
    AddSharedUniforms(m_uniforms, m_lighting);
    m_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler2D), "TransferTexture");
    m_inputs.Add(m_position.GetReferencedVariable());
    m_functions.insert(GLSLUtilityFunction::LambertianDiffuseReflection);
    m_functions.insert(GLSLUtilityFunction::GetGradientCentralDifference);
}

void DVRFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    // Capturing by reference is enough, because WriteRayCasting runs the callback before it
    // returns and does not keep it.
    WriteRayCasting(o_stream, i_version, m_position, m_lighting, [&] {
        // The sample value itself is the x coordinate, so the transfer function runs along the
        // width of its texture and a value of 0.25 reads a quarter of the way along.
        o_stream << "highp vec4 src = "
                 << GLSLUtils::GetColorTexture2D("TransferTexture", "highp vec2(vol_sample, 0)", false, i_version)
                 << ";";
    });
}

std::unique_ptr<ProgramConfigurator<DVRFragmentShader::ConfigurationType>>
DVRFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<DVRConfigurator>(i_program, m_lighting);
}

BlendedDVRFragmentShader::BlendedDVRFragmentShader(int i_num_lights)
    : m_lighting(internal::CheckedLightCount(i_num_lights)),
      m_position(internal::FragmentAttributeReference(VertexAttribute::Position3D))
{
    // The shared uniforms are the same as for DVRFragmentShader; only the three samplers below set
    // this shader's interface apart.
    AddSharedUniforms(m_uniforms, m_lighting);
    m_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler2D), "TransferTexture0");
    m_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler2D), "TransferTexture1");
    m_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler3D), "BlendVolume");
    m_inputs.Add(m_position.GetReferencedVariable());
    m_functions.insert(GLSLUtilityFunction::LambertianDiffuseReflection);
    m_functions.insert(GLSLUtilityFunction::GetGradientCentralDifference);
}

void BlendedDVRFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    // Both tables are read at the same sample value, and the blend volume at the same texture
    // coordinates as the main volume, so the two volumes must cover the same region. Opacity is
    // mixed along with colour, before shading and the step-length correction: opacities 0.2 and
    // 0.6 with a blend of 0.25 give 0.75 * 0.2 + 0.25 * 0.6 = 0.3.
    WriteRayCasting(o_stream, i_version, m_position, m_lighting, [&] {
        std::string const coordinates = "highp vec2(vol_sample, 0)";
        o_stream << "highp vec4 src0 = "
                 << GLSLUtils::GetColorTexture2D("TransferTexture0", coordinates, false, i_version) << ";"
                 << "highp vec4 src1 = "
                 << GLSLUtils::GetColorTexture2D("TransferTexture1", coordinates, false, i_version) << ";"
                 << "highp float blend_sample = "
                 << GLSLUtils::GetColorTexture3D("BlendVolume", "vol_sample_point", i_version) << ".r;"
                 << "highp vec4 src = mix(src0, src1, blend_sample);";
    });
}

std::unique_ptr<ProgramConfigurator<BlendedDVRFragmentShader::ConfigurationType>>
BlendedDVRFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<BlendedDVRConfigurator>(i_program, m_lighting);
}

} // namespace shaders
} // namespace vek
