/*
 * Sets up and issues the draw that ray casts a volume through a transfer function. Run validates
 * its arguments, lets PrepareRaycast derive the matrices and step sizes, binds the four textures
 * for the length of the draw and passes their stages to the fragment shader. The step is measured
 * from the finest voxel spacing and handed over in two units, millimetres and texture coordinates.
 */
#include "vek/gfx/DVRDrawingProgram.h"

#include "vek/gfx/ITexture.h"
#include "vek/gfx/Internal/RaycastArguments.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/DVRFragmentShader.h"
#include "vek/gfx/Internal/shaders/NoModifier.h"
#include "vek/gfx/Internal/shaders/PassThroughVertexShader.h"
#include "vek/gfx/KnownPixelFormat.h"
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

using shaders::DVRFragmentShader;
using shaders::NoConfiguration;
using shaders::NoModifier;
using shaders::PassThroughVertexShader;

// Keeps the SingleDrawingProgram instantiation and its shader types out of the header, which only
// forward-declares this class.
class DVRDrawingPrograms
{
public:
    using Program = SingleDrawingProgram<PassThroughVertexShader, DVRFragmentShader, NoModifier>;

    DVRDrawingPrograms(std::shared_ptr<Device> const& ip_device, Program::Blueprint i_blueprint)
        : mp_program(Program::Create(ip_device, std::move(i_blueprint)))
    {
    }

    std::shared_ptr<Program> mp_program;
};

// A box of 100 x 100 x 60 with 200 x 100 x 100 voxels has spacings 0.5, 1 and 0.6, so axis 0 wins;
// a factor of 0.5 then gives 0.25 millimetres, or 0.25 / 100 = 0.0025 in texture coordinates.
// Voxel counts and box sizes must be non-zero, since both are divisors.
RayStepSizes ComputeRayStepSizes(Vector<float, 3> const& i_box_size, SizeVoxels const& i_voxels,
                                 double i_step_size_factor)
{
    float spacing[3];
    for (std::size_t axis = 0; axis < 3; ++axis)
        spacing[axis] = i_box_size[axis] / static_cast<float>(i_voxels[axis]);
    int axis = spacing[0] <= spacing[1] ? 0 : 1;
    if (spacing[axis] > spacing[2])
        axis = 2;
    float const millimetres = static_cast<float>(static_cast<double>(spacing[axis]) * i_step_size_factor);
    return {axis, millimetres, millimetres / i_box_size[static_cast<std::size_t>(axis)]};
}

std::shared_ptr<DVRDrawingProgram> DVRDrawingProgram::Create(std::shared_ptr<Device> ip_device,
                                                             unsigned long i_num_lights)
{
    return std::make_shared<DVRDrawingProgram>(std::move(ip_device), i_num_lights);
}

// The light count is part of the text, so two lights give "DVR,Lights=2" and programs for
// different counts stay distinguishable.
std::string DVRDrawingProgram::GetProgramSignature(unsigned long i_num_lights)
{
    std::ostringstream signature;
    signature << "DVR,Lights=" << i_num_lights;
    return signature.str();
}

DVRDrawingProgram::DVRDrawingProgram(std::shared_ptr<Device> ip_device, unsigned long i_num_lights)
    : DrawingProgram(std::move(ip_device), GetProgramSignature(i_num_lights))
{
    // The quad needs positions only: they are already normalized device coordinates, and no
    // texture coordinates are requested from the geometry.
    PassThroughVertexShader const vertexShader{Flags<VertexAttribute>(VertexAttribute::Position3D)};
    DVRFragmentShader const fragmentShader(static_cast<int>(i_num_lights));
    // Uses GetDevice() because ip_device has been moved into the base class.
    mp_programs = std::make_unique<DVRDrawingPrograms>(GetDevice(),
                                                       shaders::CreateProgramBlueprint(vertexShader, fragmentShader));
}

// Defined here, where DVRDrawingPrograms is complete, as deleting through the unique_ptr requires.
DVRDrawingProgram::~DVRDrawingProgram() = default;

void DVRDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_full_screen_quad,
                            std::shared_ptr<Texture3D> ip_volume_texture,
                            std::shared_ptr<Texture2D> ip_transfer_texture,
                            std::shared_ptr<ITexture2D> ip_entry_texture, std::shared_ptr<ITexture2D> ip_exit_texture,
                            Matrix<float> i_model_to_texture, Rect<float, 3> const& i_physical_bounding_box,
                            bool i_reflection, double i_step_size_factor, LightingSetupDescription const& i_lighting)
{
    // These checks precede the calls that dereference the textures, such as GetSize and
    // GetInternalTexture below.
    if (!ip_full_screen_quad)
        throw std::invalid_argument("ip_full_screen_quad cannot be null");
    CheckGrayscaleTexture(ip_volume_texture.get(), "ip_volume_texture");
    CheckRGBA8Texture(ip_transfer_texture.get(), "ip_transfer_texture");
    CheckDepthTexture(ip_entry_texture.get(), "ip_entry_texture");
    CheckDepthTexture(ip_exit_texture.get(), "ip_exit_texture");
    CheckPhysicalBoundingBox(i_physical_bounding_box);
    Device const& device = *GetDevice();
    optional<RaycastSetup> const setup = PrepareRaycast(device, i_model_to_texture, i_physical_bounding_box,
                                                        ip_volume_texture->GetSize(), i_step_size_factor);
    // An empty setup is the case of a box with no extent along some axis; leaving here means no
    // texture binding is touched.
    if (!setup)
        return;

    GLTexture& volume = ip_volume_texture->GetInternalTexture();
    GLTexture& transfer = ip_transfer_texture->GetInternalTexture();
    GLTexture& entry = ip_entry_texture->GetInternalTexture();
    GLTexture& exit = ip_exit_texture->GetInternalTexture();
    // The order of the entries decides the units, volume first and exit last. The object must
    // outlive the draw, as its scope is what keeps the textures bound.
    ScopedTextureBinding const binding(*device.GetContextState(), std::vector<ScopedTextureBinding::Entry>{
                                                                      ScopedTextureBinding::Entry(&volume, nullopt),
                                                                      ScopedTextureBinding::Entry(&transfer, nullopt),
                                                                      ScopedTextureBinding::Entry(&entry, nullopt),
                                                                      ScopedTextureBinding::Entry(&exit, nullopt)});
    // Configurations follow the order of the Program template arguments: vertex shader, fragment
    // shader, modifier. Stages are looked up by the same GLTexture addresses that were bound
    // above.
    mp_programs->mp_program->Run(
        std::move(ip_full_screen_quad), NoConfiguration(),
        DVRFragmentShader::ConfigurationType(binding.GetStage(&volume), binding.GetStage(&transfer),
                                             binding.GetStage(&entry), binding.GetStage(&exit), setup->canViewToTexture,
                                             setup->modelViewNormals, setup->steps.textureCoordinates,
                                             setup->steps.millimetres, i_reflection, i_lighting),
        NoConfiguration());
}

} // namespace vek
