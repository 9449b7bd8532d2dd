#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/DrawingProgram.h"

#include <memory>
#include <string>

namespace vek {

class DVRDrawingPrograms;
class IGeometryBuffer;
class ITexture2D;
class LightingSetupDescription;
class SizeVoxels;
class Texture2D;
class Texture3D;
template <typename T> class Matrix;
template <typename T, std::size_t N> class Rect;
template <typename T, std::size_t N> class Vector;

// The ray step along the axis of the smallest voxel spacing (ties keep x before y before z): in millimetres
// and in texture coordinates of that axis.
struct RayStepSizes
{
    int axis;
    float millimetres;
    float textureCoordinates;
};
VEKGFX_EXPORT RayStepSizes ComputeRayStepSizes(Vector<float, 3> const& i_box_size, SizeVoxels const& i_voxels,
                                               double i_step_size_factor);

// Ray casts a grey-value volume through a one-row RGBA8 transfer function between per-pixel entry and exit
// window depths, optionally shaded from the gradient and the lights, compositing front to back into
// premultiplied colour. Draws full-screen geometry (normalized device coordinates) with the device's world,
// view and projection; the caller binds the target and sets depth, blending and culling. Volume, transfer,
// entry and exit textures go to units 0 to 3. One program per light count, compiled at its first draw.
// GL thread for Run.
class VEKGFX_EXPORT DVRDrawingProgram : public DrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<DVRDrawingProgram> Create(std::shared_ptr<Device> ip_device, unsigned long i_num_lights);
    static std::string GetProgramSignature(unsigned long i_num_lights);

    DVRDrawingProgram(std::shared_ptr<Device> ip_device, unsigned long i_num_lights);
    ~DVRDrawingProgram() override;

    // Throws std::invalid_argument, before anything is bound, for a null argument, a volume that is not
    // grayscale, a transfer texture that is not RGBA8, entry or exit textures that are not depth textures, a
    // box with a negative size, and then a step-size factor not above 0. A box with a zero size draws nothing.
    void Run(std::shared_ptr<IGeometryBuffer> ip_full_screen_quad, std::shared_ptr<Texture3D> ip_volume_texture,
             std::shared_ptr<Texture2D> ip_transfer_texture, std::shared_ptr<ITexture2D> ip_entry_texture,
             std::shared_ptr<ITexture2D> ip_exit_texture, Matrix<float> i_model_to_texture,
             Rect<float, 3> const& i_physical_bounding_box, bool i_reflection, double i_step_size_factor,
             LightingSetupDescription const& i_lighting);

private:
    std::unique_ptr<DVRDrawingPrograms> mp_programs;
};

} // namespace vek
