/*
 * Generates a shader that measures how sharply a texture bends across three taps and rescales the
 * result. The caller supplies the three coordinate references, and with them the direction and
 * spacing of the taps; the constructor checks them and registers their variables as inputs.
 * WriteBody emits the lookups and the arithmetic, while the configurator turns threshold and
 * maximum into the offset and factor used there.
 */
#include "vek/gfx/Internal/shaders/EdgeFindingFragmentShader.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"

#include <ostream>
#include <stdexcept>
#include <string>

namespace vek {
namespace shaders {

namespace {

// Runs in the constructor's initialiser list, so a wrong type stops construction before any
// uniform or input is registered. An array size of 0 stands for a plain variable, so an array of
// vec2 is refused too.
VariableReference CheckedCoordinates(VariableReference i_reference, char const* ip_name)
{
    VariableType const& type = i_reference.GetType();
    if (type.GetPrimitiveType() != PrimitiveType::Float || type.GetCompoundType() != CompoundType::Vector ||
        type.GetCompoundSize() != 2 || type.GetArraySize() != 0)
        throw std::invalid_argument(std::string("invalid type for ") + ip_name + "; expected vec2");
    return i_reference;
}

class EdgeFindingConfigurator : public ProgramConfigurator<EdgeFindingFragmentShader::ConfigurationType>
{
public:
    explicit EdgeFindingConfigurator(GLProgram const& i_program)
        : m_threshold(i_program, "EdginessThreshold"), m_scale(i_program, "EdginessScale"),
          m_texture(i_program, "EdgyTexture")
    {
    }

    void Push(EdgeFindingFragmentShader::ConfigurationType const& i_configuration) override
    {
        m_threshold = i_configuration.threshold;
        // The division is done once per push instead of once per fragment. Threshold 0.2 and
        // maximum 0.7 give a scale of 2, so an edginess of 0.45 is written as 0.5. The two values
        // must differ, and a maximum below the threshold would flip the sign of the output.
        m_scale = 1.0f / (i_configuration.maximum - i_configuration.threshold);
        m_texture = i_configuration.textureUnit;
    }

private:
    ProgramUniform<float> m_threshold;
    ProgramUniform<float> m_scale;
    ProgramUniform<int> m_texture;
};

} // namespace

EdgeFindingFragmentShader::EdgeFindingFragmentShader(VariableReference i_left_tex_coords,
                                                     VariableReference i_center_tex_coords,
                                                     VariableReference i_right_tex_coords)
    : m_left(CheckedCoordinates(std::move(i_left_tex_coords), "i_left_tex_coords")),
      m_center(CheckedCoordinates(std::move(i_center_tex_coords), "i_center_tex_coords")),
      m_right(CheckedCoordinates(std::move(i_right_tex_coords), "i_right_tex_coords"))
{
    m_uniforms.Add(internal::FloatType(), "EdginessThreshold");
    m_uniforms.Add(internal::FloatType(), "EdginessScale");
    m_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler2D), "EdgyTexture");
    m_inputs.Add(m_left.GetReferencedVariable());
    m_inputs.Add(m_center.GetReferencedVariable());
    m_inputs.Add(m_right.GetReferencedVariable());
}

void EdgeFindingFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    auto const lookup = [&](VariableReference const& i_coordinates) {
        return GLSLUtils::GetColorTexture2D("EdgyTexture", i_coordinates.GetReferenceCode(), false, i_version);
    };
    // An even ramp such as 0.2, 0.4, 0.6 cancels to 0, while a thin line such as 0.2, 0.8, 0.2
    // gives 1.2. The largest channel decides, so an edge in one colour channel counts in full. The
    // output is not clamped here: values below the threshold come out negative and those above the
    // maximum exceed 1.
    o_stream << "highp vec3 preTap = " << lookup(m_left) << ".rgb;"
             << "highp vec3 centerTap = " << lookup(m_center) << ".rgb;"
             << "highp vec3 postTap = " << lookup(m_right) << ".rgb;"
             << "highp vec3 edginess = abs(2.0 * centerTap - preTap - postTap);"
             << "highp float max_edginess = max(edginess.r, max(edginess.g, edginess.b));"
             << "VEK_FRAG_COLOR = vec4((max_edginess - EdginessThreshold) * EdginessScale);";
}

std::unique_ptr<ProgramConfigurator<EdgeFindingFragmentShader::ConfigurationType>>
EdgeFindingFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<EdgeFindingConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
