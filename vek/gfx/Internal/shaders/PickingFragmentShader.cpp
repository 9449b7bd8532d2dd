/*
 * Renders an object id and a depth into the bytes of a pixel and reads them back on the CPU. The
 * id travels from a range-checked configuration through Push into the ObjectId uniform, and the
 * shader text writes it to the red channel. GetObjectId and GetDepth are the inverse of that text,
 * so the channel layout must change in both places at once.
 */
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

// The id has to fit in the single red byte, hence the limit of 255. The throw leaves no object
// behind, so Push can rely on the range.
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

// Alpha is the most significant byte: alpha 128 with blue and green 0 gives 8388608 / 16777215,
// about 0.5. The largest sum, with all three bytes 255, is 16777215 and yields exactly 1; integers
// of this size convert to float without rounding.
float PickingFragmentShader::GetDepth(Pixel<KnownPixelFormat::RGBA8> const& i_pixel)
{
    return float(i_pixel.alpha * 65536 + i_pixel.blue * 256 + i_pixel.green) / 16777215.0f;
}

void PickingFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const&) const
{
    // Splits the 24-bit depth with products by powers of two and integer differences, which floats hold
    // exactly: dividing by steps near 1/256 lets a driver's reciprocal carry into the upper byte, a depth
    // error of 1/65536.
    o_stream << "float depth = floor(gl_FragCoord.z * 16777215.0 + 0.5);"
             << "float r = float(ObjectId) / 255.0;"
             << "float a = floor(depth * 1.52587890625e-5);"
             << "float rest = depth - a * 65536.0;"
             << "float b = floor(rest * 0.00390625);"
             << "float g = rest - b * 256.0;"
             << "VEK_FRAG_COLOR = vec4(r, g / 255.0, b / 255.0, a / 255.0);";
}

std::unique_ptr<ProgramConfigurator<PickingFragmentShader::ConfigurationType>>
PickingFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<PickingConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
