#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/DrawingProgram.h"

#include <memory>
#include <string>

namespace vek {

class BlendedDVRDrawingPrograms;
class IGeometryBuffer;
class ITexture2D;
class LightingSetupDescription;
class Texture2D;
class Texture3D;
template <typename T> class Matrix;
template <typename T, std::size_t N> class Rect;

// Ray casts a grey-value volume like DVRDrawingProgram, each sample's colour mixed between two transfer
// functions by a blend volume (0 the first, 255 the second). Volume, transfer functions 0 and 1, blend volume,
// entry and exit go to units 0 to 5; the device is the volume texture's. One program per light count,
// compiled at its first draw. GL thread for Run.
class VEKGFX_EXPORT BlendedDVRDrawingProgram : public DrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<BlendedDVRDrawingProgram> Create(std::shared_ptr<Device> ip_device,
                                                            unsigned long i_num_lights);
    static std::string GetProgramSignature(unsigned long i_num_lights);

    BlendedDVRDrawingProgram(std::shared_ptr<Device> ip_device, unsigned long i_num_lights);
    ~BlendedDVRDrawingProgram() override;

    // Throws std::invalid_argument, before anything is bound, for a null argument, volumes that are not
    // grayscale, transfer textures that are not RGBA8, entry or exit textures that are not depth textures, a box
    // with a negative size, and then a step-size factor not above 0. A box with a zero size draws nothing.
    void Run(std::shared_ptr<IGeometryBuffer> ip_full_screen_quad, std::shared_ptr<Texture3D> ip_volume_texture,
             std::shared_ptr<Texture2D> ip_transfer_texture_0, std::shared_ptr<Texture2D> ip_transfer_texture_1,
             std::shared_ptr<Texture3D> ip_blend_volume, std::shared_ptr<ITexture2D> ip_entry_texture,
             std::shared_ptr<ITexture2D> ip_exit_texture, Matrix<float> i_model_to_texture,
             Rect<float, 3> const& i_physical_bounding_box, bool i_reflection, double i_step_size_factor,
             LightingSetupDescription const& i_lighting);

private:
    std::unique_ptr<BlendedDVRDrawingPrograms> mp_programs;
};

} // namespace vek
