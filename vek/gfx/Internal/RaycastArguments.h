#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/DVRDrawingProgram.h"
#include "vek/math3d/Matrix.h"

#include <VekUtility/Optional.h>

#include <memory>

namespace vek {

class Device;
class ITexture;
class SizeVoxels;
template <typename T, std::size_t N> class Rect;

// The argument checks that the ray-casting programs and their runner share; each throws std::invalid_argument
// naming the argument.
VEKGFX_EXPORT void CheckGrayscaleTexture(ITexture const* ip_texture, char const* ip_name);
VEKGFX_EXPORT void CheckRGBA8Texture(ITexture const* ip_texture, char const* ip_name);
VEKGFX_EXPORT void CheckDepthTexture(ITexture const* ip_texture, char const* ip_name);
// A size of exactly 0 passes.
VEKGFX_EXPORT void CheckPhysicalBoundingBox(Rect<float, 3> const& i_box);

// The steps and matrices of one ray-casting draw, from the device's world, view and projection.
struct RaycastSetup
{
    RayStepSizes steps;
    Matrix<float> canViewToTexture;
    Matrix<float> modelViewNormals;
};
// Throws std::invalid_argument for a step-size factor not above 0 (NaN included); none for a box with a zero
// size, which has nothing to march through.
VEKGFX_EXPORT optional<RaycastSetup> PrepareRaycast(Device const& i_device, Matrix<float> const& i_model_to_texture,
                                                    Rect<float, 3> const& i_box, SizeVoxels const& i_voxels,
                                                    double i_step_size_factor);

} // namespace vek
