/*
 * Draws a single directional blur pass in a plain and an alpha-masked variant, both built from the
 * same vertex and fragment shader objects. The constructor turns the radius into merged weights
 * and step multipliers once and puts them into the two program blueprints. Run and RunWeighted
 * then check the textures, bind them for the length of the draw, convert the texel step to texture
 * coordinates and pass the texture units on as shader configuration. A full blur takes two calls
 * with different steps, made by the caller.
 */
#include "vek/gfx/GaussianBlurProgram.h"

#include "vek/gfx/GaussianBlurHelper.h"
#include "vek/gfx/ITexture.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/AlphaMaskModifier.h"
#include "vek/gfx/Internal/shaders/GaussianBlurFragmentShader.h"
#include "vek/gfx/Internal/shaders/GaussianBlurVertexShader.h"
#include "vek/gfx/Internal/shaders/NoModifier.h"
#include "vek/gfx/SingleDrawingProgram.h"

#include <sstream>
#include <stdexcept>

namespace vek {

using shaders::AlphaMaskModifier;
using shaders::GaussianBlurFragmentShader;
using shaders::GaussianBlurVertexShader;
using shaders::NoConfiguration;
using shaders::NoModifier;

// Holds the two program instantiations behind the forward declaration in the header, so the shader
// templates stay out of the public interface.
class GaussianBlurPrograms
{
public:
    using Plain = SingleDrawingProgram<GaussianBlurVertexShader, GaussianBlurFragmentShader, NoModifier>;
    using Weighted = SingleDrawingProgram<GaussianBlurVertexShader, GaussianBlurFragmentShader, AlphaMaskModifier>;

    GaussianBlurPrograms(std::shared_ptr<Device> const& ip_device, Plain::Blueprint i_plain,
                         Weighted::Blueprint i_weighted)
        : mp_plain(Plain::Create(ip_device, std::move(i_plain))),
          mp_weighted(Weighted::Create(ip_device, std::move(i_weighted)))
    {
    }

    std::shared_ptr<Plain> mp_plain;
    std::shared_ptr<Weighted> mp_weighted;
};

namespace {

// Runs in the constructor's initialiser list, so a bad radius ends construction before the body
// asks the helper for weights.
int CheckedRadius(int i_radius)
{
    if (i_radius < 1)
        throw std::invalid_argument("i_radius must be strictly positive");
    return i_radius;
}

// A zero width or height is refused here because Step divides by both.
SizePixels CheckedSourceAllocation(std::shared_ptr<ITexture2D> const& ip_source)
{
    if (!ip_source)
        throw std::invalid_argument("ip_source cannot be a null pointer");
    SizePixels const size = ip_source->GetAllocationSize();
    if (size.GetWidth() == 0 || size.GetHeight() == 0)
        throw std::invalid_argument("ip_source must have a non-empty allocation size");
    return size;
}

// One zero side is enough: 0 x 5 counts as empty just as 0 x 0 does.
bool IsEmpty(SizePixels const& i_size)
{
    return i_size.GetWidth() == 0 || i_size.GetHeight() == 0;
}

// The step between taps in texture coordinates.
GaussianBlurVertexShader::ConfigurationType Step(SizePixels const& i_allocation, float i_step_x, float i_step_y)
{
    // Texture coordinates span the whole allocation, not the working size, hence the divisor. A
    // step of 1 texel in x on a 256 texel wide allocation gives 1 / 256 = 0.00390625.
    return {i_step_x / static_cast<float>(i_allocation.GetWidth()),
            i_step_y / static_cast<float>(i_allocation.GetHeight())};
}

} // namespace

std::shared_ptr<GaussianBlurProgram> GaussianBlurProgram::Create(std::shared_ptr<Device> ip_device, int i_radius)
{
    return std::make_shared<GaussianBlurProgram>(std::move(ip_device), i_radius);
}

// Radius 4 gives "GaussianBlur,Radius=4"; the radius is the one input that distinguishes two
// programs of this class.
std::string GaussianBlurProgram::GetProgramSignature(int i_radius)
{
    std::ostringstream signature;
    signature << "GaussianBlur,Radius=" << i_radius;
    return signature.str();
}

GaussianBlurProgram::GaussianBlurProgram(std::shared_ptr<Device> ip_device, int i_radius)
    : DrawingProgram(std::move(ip_device), GetProgramSignature(i_radius)), m_radius(CheckedRadius(i_radius))
{
    // Radius 4 gives (4 + 1) / 2 = 2 merged samples a side and a sigma of 4.5 * 0.6 = 2.7, from
    // which 5 tap weights follow.
    int const samples = GaussianBlurHelper::GetOptimizedRadius(m_radius);
    std::vector<float> weights =
        GaussianBlurHelper::GetTapWeights(m_radius, GaussianBlurHelper::GetSigmaFromRadius(m_radius));
    // Shrinks the weights in place, so it must run before they are moved into the fragment shader.
    // For radius 4 the 5 weights become 3 (centre, taps 1 and 2, taps 3 and 4), with 2
    // multipliers.
    std::vector<float> multipliers = GaussianBlurHelper::GetSampleStepMultipliersAndOptimize(weights);
    GaussianBlurVertexShader const vertexShader(samples, std::move(multipliers));
    GaussianBlurFragmentShader const fragmentShader(samples, std::move(weights));
    // The mask reads at element 0 of the vertex shader's taps, the pixel itself, so the weights
    // texture is not blurred along with the source.
    AlphaMaskModifier const alphaMask(shaders::VariableReference(vertexShader.GetTapsDefinition(), 0));
    mp_programs = std::make_unique<GaussianBlurPrograms>(
        GetDevice(), shaders::CreateProgramBlueprint(vertexShader, fragmentShader),
        shaders::CreateProgramBlueprint(vertexShader, fragmentShader, alphaMask));
}

// Defined here because the unique_ptr member needs the complete GaussianBlurPrograms to delete it.
GaussianBlurProgram::~GaussianBlurProgram() = default;

void GaussianBlurProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ITexture2D> ip_source,
                              float i_step_x, float i_step_y, float i_scale)
{
    SizePixels const allocation = CheckedSourceAllocation(ip_source);
    // A named object, so the binding lasts until the draw below has returned; a temporary would
    // end before it.
    ScopedTextureBinding const binding(*GetDevice()->GetContextState(), ip_source->GetInternalTexture());
    mp_programs->mp_plain->Run(std::move(ip_geometry), Step(allocation, i_step_x, i_step_y),
                               GaussianBlurFragmentShader::ConfigurationType(i_scale, binding.GetStage()),
                               NoConfiguration());
}

void GaussianBlurProgram::RunWeighted(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                      std::shared_ptr<ITexture2D> ip_source, std::shared_ptr<ITexture2D> ip_weights,
                                      float i_step_x, float i_step_y, float i_scale)
{
    SizePixels const allocation = CheckedSourceAllocation(ip_source);
    if (!ip_weights)
        throw std::invalid_argument("ip_weights cannot be a null pointer");
    SizePixels const sourceWorking = ip_source->GetWorkingSize();
    SizePixels const weightsWorking = ip_weights->GetWorkingSize();
    // Both textures are read through the same coordinates, so their allocations must match. Two
    // empty working sizes pass even if they differ in shape, such as 0 x 5 and 0 x 0, but 0 x 5
    // against 4 x 4 throws.
    if (ip_weights->GetAllocationSize() != allocation ||
        (!(IsEmpty(sourceWorking) && IsEmpty(weightsWorking)) && sourceWorking != weightsWorking))
        throw std::out_of_range("ip_source and ip_weights must be identically sized");

    GLTexture& weights = ip_weights->GetInternalTexture();
    GLTexture& source = ip_source->GetInternalTexture();
    // The entry order puts the weights on unit 0 and the source on unit 1. The draw below looks
    // the units up by texture, so it does not depend on that order.
    ScopedTextureBinding const binding(
        *GetDevice()->GetContextState(),
        std::vector<ScopedTextureBinding::Entry>{ScopedTextureBinding::Entry(&weights, nullopt),
                                                 ScopedTextureBinding::Entry(&source, nullopt)});
    mp_programs->mp_weighted->Run(std::move(ip_geometry), Step(allocation, i_step_x, i_step_y),
                                  GaussianBlurFragmentShader::ConfigurationType(i_scale, binding.GetStage(&source)),
                                  AlphaMaskModifier::ConfigurationType(binding.GetStage(&weights)));
}

} // namespace vek
