/*
 * Checks the arguments of ray-casting draws and works out their step sizes and matrices. The
 * texture checks test for null before they read the format, and their messages carry the argument
 * name passed in. PrepareRaycast tells a bad argument, which throws, from a box with nothing to
 * march through, which gives an empty result.
 */
#include "vek/gfx/Internal/RaycastArguments.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/ITexture.h"
#include "vek/gfx/KnownPixelFormat.h"
#include "vek/math3d/Rect.h"

#include <VekUtility/SizeVoxels.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace vek {

namespace {

void CheckNotNull(ITexture const* ip_texture, char const* ip_name)
{
    if (!ip_texture)
        throw std::invalid_argument(std::string(ip_name) + " cannot be null");
}

} // namespace

void CheckGrayscaleTexture(ITexture const* ip_texture, char const* ip_name)
{
    CheckNotNull(ip_texture, ip_name);
    KnownPixelFormat const format = ip_texture->GetFormat();
    // The one-channel red format is no grey volume.
    if (!IsGrayscale(format) || format != KnownPixelFormat::Grayscale8)
        throw std::invalid_argument(std::string("The pixel format of ") + ip_name + " should be grayscale");
}

void CheckRGBA8Texture(ITexture const* ip_texture, char const* ip_name)
{
    CheckNotNull(ip_texture, ip_name);
    if (ip_texture->GetFormat() != KnownPixelFormat::RGBA8)
        throw std::invalid_argument(std::string("The pixel format of ") + ip_name + " should be RGBA8");
}

void CheckDepthTexture(ITexture const* ip_texture, char const* ip_name)
{
    CheckNotNull(ip_texture, ip_name);
    if (!IsDepthRenderable(ip_texture->GetFormat()))
        throw std::invalid_argument(std::string("The pixel format of ") + ip_name + " should be DepthRenderable");
}

void CheckPhysicalBoundingBox(Rect<float, 3> const& i_box)
{
    // Only negative extents are refused. A box of 2 x 3 x 0 passes and is left to PrepareRaycast,
    // which returns nullopt for it.
    Vector<float, 3> const& size = i_box.GetExtent();
    if (size[0] < 0.0f || size[1] < 0.0f || size[2] < 0.0f)
        throw std::invalid_argument("The physical bounding box of the volume should be non-empty");
}

optional<RaycastSetup> PrepareRaycast(Device const& i_device, Matrix<float> const& i_model_to_texture,
                                      Rect<float, 3> const& i_box, SizeVoxels const& i_voxels,
                                      double i_step_size_factor)
{
    // Written as a negated comparison so that NaN, for which every ordered comparison is false,
    // throws too.
    if (!(i_step_size_factor > 0.0))
        throw std::invalid_argument("The step size factor should be > 0.");
    RayStepSizes const steps = ComputeRayStepSizes(i_box.GetExtent(), i_voxels, i_step_size_factor);
    // A flat box gives 0 / 0.
    if (!std::isfinite(steps.textureCoordinates) || !(steps.textureCoordinates > 0.0f))
        return nullopt;
    // The inverse leads from canonical view coordinates back to model space, and
    // i_model_to_texture goes on from there to texture space. Normals take the world's normal
    // transform first, then the view's.
    return RaycastSetup{steps, i_model_to_texture * (i_device.GetViewProjection() * i_device.GetWorld()).GetInverse(),
                        i_device.GetViewNormals() * i_device.GetWorld().GetNormalTransform()};
}

} // namespace vek
