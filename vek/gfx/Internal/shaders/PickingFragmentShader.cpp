#include "vek/gfx/Internal/shaders/PickingFragmentShader.h"

#include "vek/gfx/Internal/ProgramUniform.h"

#include <ostream>
#include <stdexcept>

namespace vek {
namespace shaders {

namespace {

class PickingConfigurator : public ProgramConfigurator<PickingFragmentShader::ConfigurationType>
{
public:
    explicit PickingConfigurator(GLProgram const& i_program) : m_objectId(i_program, "ObjectId") {}

    void Push(PickingFragmentShader::ConfigurationType const& i_configuration) override
    {
        m_objectId = i_configuration.GetObjectId();
    }

private:
    ProgramUniform<int> m_objectId;
};

} // namespace

PickingFragmentShader::ConfigurationType::ConfigurationType(int i_object_id) : m_objectId(i_object_id)
{
    if (i_object_id < 0 || i_object_id > 255)
        throw std::out_of_range("i_object_id must be between 0 and 255");
}

PickingFragmentShader::PickingFragmentShader()
{
    m_uniforms.Add(VariableType(PrimitiveType::Int, CompoundType::None, 0, 0, PrecisionHint::High), "ObjectId");
}

int PickingFragmentShader::GetObjectId(Pixel<KnownPixelFormat::RGBA8> const& i_pixel)
{
    return i_pixel.red;
}

float PickingFragmentShader::GetDepth(Pixel<KnownPixelFormat::RGBA8> const& i_pixel)
{
    return float(i_pixel.alpha * 65536 + i_pixel.blue * 256 + i_pixel.green) / 16777215.0f;
}

void PickingFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const&) const
{
    o_stream << "float depth = gl_FragCoord.z;"
             << "float r = float(ObjectId) / 255.0;"
             << "float a = floor(depth / 3.90625023e-3) / 255.0;"
             << "float b = floor((depth - a * 0.996093809) / 1.52587900e-5) / 255.0;"
             << "float g = floor((depth - a * 0.996093809 - b * 0.00389099144) / 5.96046483e-8) / 255.0;"
             << "VEK_FRAG_COLOR = vec4(r, g, b, a);";
}

std::unique_ptr<ProgramConfigurator<PickingFragmentShader::ConfigurationType>>
PickingFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<PickingConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
