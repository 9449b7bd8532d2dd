/*
 * Adds depth peeling to another shader pair. The vertex part turns gl_Position into coordinates in
 * the previous layer's depth texture, the fragment part compares against that texture and
 * discards, and the configurator computes the matrix that links them.
 */
#include "vek/gfx/Internal/shaders/DepthPeelingModifier.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"

#include <ostream>

namespace vek {
namespace shaders {

namespace {

class DepthPeelingConfigurator : public ProgramConfigurator<DepthPeelingModifier::ConfigurationType>
{
public:
    explicit DepthPeelingConfigurator(GLProgram const& i_program)
        : m_screenToTexture(i_program, "ScreenToPrevLayerDepthTexture"), m_texture(i_program, "PrevLayerDepthTexture")
    {
    }

    void Push(DepthPeelingModifier::ConfigurationType const& i_configuration) override
    {
        // The texture may be larger than the area drawn, so the scale maps only to the used part:
        // with 800 of 1024 pixels in use, x = 1 lands at (1 + 1) * 0.5 * 800 / 1024 = 0.78125. The
        // allocation size must not be zero.
        float const scaleX =
            0.5f * float(i_configuration.workingSize.GetWidth()) / float(i_configuration.allocationSize.GetWidth());
        float const scaleY =
            0.5f * float(i_configuration.workingSize.GetHeight()) / float(i_configuration.allocationSize.GetHeight());
        // The translation applies first, then the scale. For z this gives (z + 1) / 2 -
        // depthOffset, so a fragment at depth 0.5 with offset 0.001 is compared as 0.499 and does
        // not pass against its own stored depth.
        m_screenToTexture = Matrix<float>::Scale(scaleX, scaleY, 0.5f) *
                            Matrix<float>::Translate(1.0f, 1.0f, 1.0f - 2.0f * i_configuration.depthOffset);
        m_texture = i_configuration.textureUnit;
    }

private:
    ProgramUniform<Matrix<float>> m_screenToTexture;
    ProgramUniform<int> m_texture;
};

} // namespace

DepthPeelingModifier::DepthPeelingModifier()
{
    m_vertexUniforms.Add(internal::MatrixType(), "ScreenToPrevLayerDepthTexture");
    m_varyings.Add(internal::VectorType(4), "PrevLayerDepthTextureCoords");
    m_fragmentUniforms.Add(internal::SamplerType(PrimitiveType::Sampler2DShadow), "PrevLayerDepthTexture");
}

void DepthPeelingModifier::InjectPostVertexShader(std::ostream& o_stream, GLSLVersion const&) const
{
    // Reads gl_Position, so it must come after the vertex shader has written it.
    o_stream << "PrevLayerDepthTextureCoords = ScreenToPrevLayerDepthTexture * gl_Position;";
}

void DepthPeelingModifier::InjectPreFragmentShader(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    // The projective lookup divides by w per fragment, which is why the varying carries undivided
    // coordinates. Only an exact 0.0 discards; a partial result from a filtered comparison keeps
    // the fragment.
    o_stream << "if (" << (GLSLUtils::IsOldStyle(i_version) ? "shadow2DProjEXT" : "textureProj")
             << "(PrevLayerDepthTexture, PrevLayerDepthTextureCoords) == 0.0) discard;";
}

std::unique_ptr<ProgramConfigurator<DepthPeelingModifier::ConfigurationType>>
DepthPeelingModifier::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<DepthPeelingConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
