/*
 * Draws a volume by raycasting with two transfer textures and a second volume that blends between
 * them. The shader program is built once in the constructor for a fixed number of lights, and each
 * Run reuses it with new textures and settings. Run checks its inputs, derives the ray setup,
 * binds six textures and then draws the quad, in that order, since the shader configuration needs
 * both the setup and the bound stages.
 */
#include "vek/gfx/BlendedDVRDrawingProgram.h"

#include "vek/gfx/DVRDrawingProgram.h"
#include "vek/gfx/Internal/RaycastArguments.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/DVRFragmentShader.h"
#include "vek/gfx/Internal/shaders/NoModifier.h"
#include "vek/gfx/Internal/shaders/PassThroughVertexShader.h"
#include "vek/gfx/SingleDrawingProgram.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/Texture3D.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"

#include <VekUtility/SizeVoxels.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace vek {

using shaders::BlendedDVRFragmentShader;
using shaders::NoConfiguration;
using shaders::PassThroughVertexShader;

// Holds the single compiled combination of vertex shader, fragment shader and modifier. As the
// class is defined only here, code elsewhere can refer to it just by pointer.
class BlendedDVRDrawingPrograms
{
public:
    using Program = SingleDrawingProgram<PassThroughVertexShader, BlendedDVRFragmentShader, shaders::NoModifier>;

    BlendedDVRDrawingPrograms(std::shared_ptr<Device> const& ip_device, Program::Blueprint i_blueprint)
        : mp_program(Program::Create(ip_device, std::move(i_blueprint)))
    {
    }

    std::shared_ptr<Program> mp_program;
};

std::shared_ptr<BlendedDVRDrawingProgram> BlendedDVRDrawingProgram::Create(std::shared_ptr<Device> ip_device,
                                                                           unsigned long i_num_lights)
{
    return std::make_shared<BlendedDVRDrawingProgram>(std::move(ip_device), i_num_lights);
}

// The light count is part of the signature because it is also built into the fragment shader: two
// lights give "BlendedDVR,Lights=2". Anything else that comes to change the generated shader
// belongs here too.
std::string BlendedDVRDrawingProgram::GetProgramSignature(unsigned long i_num_lights)
{
    std::ostringstream signature;
    signature << "BlendedDVR,Lights=" << i_num_lights;
    return signature.str();
}

BlendedDVRDrawingProgram::BlendedDVRDrawingProgram(std::shared_ptr<Device> ip_device, unsigned long i_num_lights)
    : DrawingProgram(std::move(ip_device), GetProgramSignature(i_num_lights))
{
    PassThroughVertexShader const vertexShader{Flags<VertexAttribute>(VertexAttribute::Position3D)};
    BlendedDVRFragmentShader const fragmentShader(static_cast<int>(i_num_lights));
    // The device is fetched from the base class because ip_device has already been moved into it
    // and is empty by now.
    mp_programs = std::make_unique<BlendedDVRDrawingPrograms>(
        GetDevice(), shaders::CreateProgramBlueprint(vertexShader, fragmentShader));
}

// Defaulted here, where BlendedDVRDrawingPrograms is complete; a unique_ptr to it could not be
// destroyed where the class is only declared.
BlendedDVRDrawingProgram::~BlendedDVRDrawingProgram() = default;

void BlendedDVRDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_full_screen_quad,
                                   std::shared_ptr<Texture3D> ip_volume_texture,
                                   std::shared_ptr<Texture2D> ip_transfer_texture_0,
                                   std::shared_ptr<Texture2D> ip_transfer_texture_1,
                                   std::shared_ptr<Texture3D> ip_blend_volume,
                                   std::shared_ptr<ITexture2D> ip_entry_texture,
                                   std::shared_ptr<ITexture2D> ip_exit_texture, Matrix<float> i_model_to_texture,
                                   Rect<float, 3> const& i_physical_bounding_box, bool i_reflection,
                                   double i_step_size_factor, LightingSetupDescription const& i_lighting)
{
    if (!ip_full_screen_quad)
        throw std::invalid_argument("ip_full_screen_quad cannot be null");
    // The checks come before the first use of the textures below, and each gets the parameter's
    // name along with the pointer. The two volumes share one check, as do the two transfer
    // textures and the entry and exit textures.
    CheckGrayscaleTexture(ip_volume_texture.get(), "ip_volume_texture");
    CheckRGBA8Texture(ip_transfer_texture_0.get(), "ip_transfer_texture_0");
    CheckRGBA8Texture(ip_transfer_texture_1.get(), "ip_transfer_texture_1");
    CheckGrayscaleTexture(ip_blend_volume.get(), "ip_blend_volume");
    CheckDepthTexture(ip_entry_texture.get(), "ip_entry_texture");
    CheckDepthTexture(ip_exit_texture.get(), "ip_exit_texture");
    CheckPhysicalBoundingBox(i_physical_bounding_box);
    Device const& device = *ip_volume_texture->GetDevice();
    // Only the main volume's size goes into the setup; the blend volume's size has no influence on
    // the ray steps.
    optional<RaycastSetup> const setup = PrepareRaycast(device, i_model_to_texture, i_physical_bounding_box,
                                                        ip_volume_texture->GetSize(), i_step_size_factor);
    // An empty setup is not an error: Run returns without binding or drawing anything, and the
    // caller gets no sign of it.
    if (!setup)
        return;

    GLTexture& volume = ip_volume_texture->GetInternalTexture();
    GLTexture& transfer0 = ip_transfer_texture_0->GetInternalTexture();
    GLTexture& transfer1 = ip_transfer_texture_1->GetInternalTexture();
    GLTexture& blend = ip_blend_volume->GetInternalTexture();
    GLTexture& entry = ip_entry_texture->GetInternalTexture();
    GLTexture& exit = ip_exit_texture->GetInternalTexture();
    // The binding has to stay in scope until the draw is over, as the shader reads the textures
    // through the stages it assigned. Those stages are looked up by texture address, so the
    // entries here and the GetStage calls below must name the same objects.
    ScopedTextureBinding const binding(
        *device.GetContextState(),
        std::vector<ScopedTextureBinding::Entry>{
            ScopedTextureBinding::Entry(&volume, nullopt), ScopedTextureBinding::Entry(&transfer0, nullopt),
            ScopedTextureBinding::Entry(&transfer1, nullopt), ScopedTextureBinding::Entry(&blend, nullopt),
            ScopedTextureBinding::Entry(&entry, nullopt), ScopedTextureBinding::Entry(&exit, nullopt)});
    // The six stages have the same type, so swapping two of them would still compile; their order
    // must match the shader's configuration. The first and last arguments are empty because the
    // vertex shader and the modifier take no settings.
    mp_programs->mp_program->Run(std::move(ip_full_screen_quad), NoConfiguration(),
                                 BlendedDVRFragmentShader::ConfigurationType(
                                     binding.GetStage(&volume), binding.GetStage(&transfer0),
                                     binding.GetStage(&transfer1), binding.GetStage(&blend), binding.GetStage(&entry),
                                     binding.GetStage(&exit), setup->canViewToTexture, setup->modelViewNormals,
                                     setup->steps.textureCoordinates, setup->steps.millimetres, i_reflection,
                                     i_lighting),
                                 NoConfiguration());
}

} // namespace vek
