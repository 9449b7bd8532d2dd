/*
 * Draws an edge-finding pass by pairing the vertex shader of a Gaussian blur, which supplies three
 * neighbouring sample positions, with a fragment shader that compares them. The constructor wires
 * the two shaders together and hands their blueprint to a SingleDrawingProgram. Run checks its
 * arguments, binds the input texture, turns the texel steps into texture coordinates and passes
 * everything to that inner program.
 */
#include "vek/gfx/EdgeFindingProgram.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/ITexture.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/EdgeFindingFragmentShader.h"
#include "vek/gfx/Internal/shaders/GaussianBlurVertexShader.h"
#include "vek/gfx/Internal/shaders/NoModifier.h"
#include "vek/gfx/SingleDrawingProgram.h"

#include <stdexcept>

namespace vek {

using shaders::EdgeFindingFragmentShader;
using shaders::GaussianBlurVertexShader;
using shaders::NoConfiguration;
using shaders::NoModifier;

// Holds the templated program behind a pointer, so the shader types stay out of the public header.
class EdgeFindingPrograms
{
public:
    using Program = SingleDrawingProgram<GaussianBlurVertexShader, EdgeFindingFragmentShader, NoModifier>;

    EdgeFindingPrograms(std::shared_ptr<Device> const& ip_device, Program::Blueprint i_blueprint)
        : mp_program(Program::Create(ip_device, std::move(i_blueprint)))
    {
    }

    std::shared_ptr<Program> mp_program;
};

std::shared_ptr<EdgeFindingProgram> EdgeFindingProgram::Create(std::shared_ptr<Device> ip_device)
{
    return std::make_shared<EdgeFindingProgram>(std::move(ip_device));
}

// Has no parameters because steps and thresholds are set at each draw, not compiled in.
std::string EdgeFindingProgram::GetProgramSignature()
{
    return "EdgeFinding";
}

EdgeFindingProgram::EdgeFindingProgram(std::shared_ptr<Device> ip_device)
    : DrawingProgram(std::move(ip_device), GetProgramSignature())
{
    // Taps 0, 1 and 2 are the centre, one step before and one step after.
    GaussianBlurVertexShader const vertexShader(1, {1.0f});
    shaders::VariableDefinition const& taps = vertexShader.GetTapsDefinition();
    // Puts the taps in spatial order, before, centre, after, which is why the indices read 1, 0,
    // 2.
    EdgeFindingFragmentShader const fragmentShader(
        shaders::VariableReference(taps, 1), shaders::VariableReference(taps, 0), shaders::VariableReference(taps, 2));
    // Asks the base for the device, as ip_device was moved into it.
    mp_programs = std::make_unique<EdgeFindingPrograms>(GetDevice(),
                                                        shaders::CreateProgramBlueprint(vertexShader, fragmentShader));
}

// Defaulted where EdgeFindingPrograms is complete, as the unique_ptr needs to delete it.
EdgeFindingProgram::~EdgeFindingProgram() = default;

void EdgeFindingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ITexture2D> ip_input_texture,
                             float i_step_x, float i_step_y, float i_threshold, float i_max)
{
    if (!ip_geometry)
        throw std::invalid_argument("ip_geometry cannot be null");
    if (!ip_input_texture)
        throw std::invalid_argument("ip_input_texture cannot be null");
    // Equal bounds are refused too, since a range of zero width cannot be mapped onto [0, 1].
    if (i_threshold >= i_max)
        throw std::logic_error("i_threshold must be less than i_max");
    // An empty allocation would make the step vector infinite.
    SizePixels const allocation = ip_input_texture->GetAllocationSize();
    if (allocation.GetWidth() == 0 || allocation.GetHeight() == 0)
        throw std::invalid_argument("ip_input_texture must have a non-empty allocation size");

    // Must outlive the draw below, which samples the texture through the stage this binding
    // reports.
    ScopedTextureBinding const binding(*GetDevice()->GetContextState(), ip_input_texture->GetInternalTexture());
    // Texture coordinates span the whole allocation, so that is the divisor: a step of 1 texel in
    // a width of 512 becomes 1/512, about 0.00195.
    GaussianBlurVertexShader::ConfigurationType const step{i_step_x / static_cast<float>(allocation.GetWidth()),
                                                           i_step_y / static_cast<float>(allocation.GetHeight())};
    mp_programs->mp_program->Run(std::move(ip_geometry), step,
                                 EdgeFindingFragmentShader::ConfigurationType(i_threshold, i_max, binding.GetStage()),
                                 NoConfiguration());
}

} // namespace vek
