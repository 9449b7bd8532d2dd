/*
 * Emits GLSL that adds a bias colour, scaled by a weight texture, to the fragment colour written
 * before it. The constructor declares the two uniforms and the coordinate input that this text
 * reads; the configurator binds to the same uniforms and loads them on Push. The uniform names are
 * repeated as literals in all three places, so a rename has to reach each of them.
 */
#include "vek/gfx/Internal/shaders/TextureWeightedBiasModifier.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"

#include <ostream>

namespace vek {
namespace shaders {

namespace {

class WeightedBiasConfigurator : public ProgramConfigurator<TextureWeightedBiasModifier::ConfigurationType>
{
public:
    explicit WeightedBiasConfigurator(GLProgram const& i_program)
        : m_color(i_program, "OutputBiasColor"), m_texture(i_program, "OutputBiasWeightTexture")
    {
    }

    void Push(TextureWeightedBiasModifier::ConfigurationType const& i_configuration) override
    {
        m_color = i_configuration.biasColor;
        // A GLSL sampler is set to the index of a texture unit, not to a texture's GL name.
        m_texture = i_configuration.textureUnit;
    }

private:
    ProgramUniform<Color> m_color;
    ProgramUniform<int> m_texture;
};

} // namespace

TextureWeightedBiasModifier::TextureWeightedBiasModifier()
    : TextureWeightedBiasModifier(VariableReference(VariableDefinition(internal::VectorType(2), "TextureCoords2D_f")))
{
}

TextureWeightedBiasModifier::TextureWeightedBiasModifier(VariableReference i_coordinates)
    : m_coordinates(std::move(i_coordinates))
{
    m_uniforms.Add(internal::VectorType(4), "OutputBiasColor");
    m_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler2D), "OutputBiasWeightTexture");
    // For an array element this declares the whole array, because an element cannot be declared
    // alone.
    m_inputs.Add(m_coordinates.GetReferencedVariable());
}

void TextureWeightedBiasModifier::InjectPostFragmentShader(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    // Needs VEK_FRAG_COLOR to hold a value already. Alpha is biased too: a weight of 0.5 and a
    // bias of (0.2, 0, 0, 0.4) add (0.1, 0, 0, 0.2).
    o_stream << "VEK_FRAG_COLOR += OutputBiasColor * "
             << GLSLUtils::GetColorTexture2D("OutputBiasWeightTexture", m_coordinates.GetReferenceCode(), false,
                                             i_version)
             << ".r;";
}

std::unique_ptr<ProgramConfigurator<TextureWeightedBiasModifier::ConfigurationType>>
TextureWeightedBiasModifier::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<WeightedBiasConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
