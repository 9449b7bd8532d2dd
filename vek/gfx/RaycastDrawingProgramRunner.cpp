#include "vek/gfx/RaycastDrawingProgramRunner.h"

#include "vek/gfx/DVRDrawingProgram.h"
#include "vek/gfx/DVRMode.h"
#include "vek/gfx/ITexture.h"
#include "vek/gfx/KnownPixelFormat.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/Texture3D.h"

#include <stdexcept>
#include <string>

namespace vek {

namespace {

void CheckDepthTexture(std::shared_ptr<ITexture2D> const& ip_texture, char const* ip_name)
{
    if (!ip_texture)
        throw std::invalid_argument(std::string(ip_name) + " cannot be null");
    if (!IsDepthRenderable(ip_texture->GetFormat()))
        throw std::invalid_argument(std::string("The pixel format of ") + ip_name + " should be DepthRenderable");
}

} // namespace

RaycastDrawingProgramRunner::RaycastDrawingProgramRunner(
    std::shared_ptr<IGeometryBuffer> ip_full_screen_quad, std::shared_ptr<Texture3D> ip_volume_texture,
    std::shared_ptr<ITexture2D> ip_entry_texture, std::shared_ptr<ITexture2D> ip_exit_texture,
    Matrix<float> i_texture_matrix, Rect<float, 3> const& i_physical_bounds,
    std::shared_ptr<ResourceLibrary> ip_resources, std::shared_ptr<LightingSetupDescription> ip_lighting)
    : mp_fullScreenQuad(std::move(ip_full_screen_quad)), mp_volumeTexture(std::move(ip_volume_texture)),
      mp_entryTexture(std::move(ip_entry_texture)), mp_exitTexture(std::move(ip_exit_texture)),
      m_textureMatrix(std::move(i_texture_matrix)), m_physicalBounds(i_physical_bounds),
      mp_resources(std::move(ip_resources)), mp_lighting(std::move(ip_lighting))
{
    if (!mp_fullScreenQuad)
        throw std::invalid_argument("ip_full_screen_quad cannot be null");
    if (!mp_volumeTexture)
        throw std::invalid_argument("ip_volume_texture cannot be null");
    KnownPixelFormat const format = mp_volumeTexture->GetFormat();
    if (!IsGrayscale(format) || format != KnownPixelFormat::Grayscale8)
        throw std::invalid_argument("The pixel format of ip_volume_texture should be grayscale");
    CheckDepthTexture(mp_entryTexture, "ip_entry_texture");
    CheckDepthTexture(mp_exitTexture, "ip_exit_texture");
    Vector<float, 3> const& size = m_physicalBounds.GetExtent();
    if (size[0] < 0.0f || size[1] < 0.0f || size[2] < 0.0f)
        throw std::invalid_argument("The physical bounding box of the volume should be non-empty");
}

void RaycastDrawingProgramRunner::Visit(DVRMode const& i_mode) const
{
    auto const program = mp_resources->GetProgramCache().GetProgram<DVRDrawingProgram>(
        static_cast<unsigned long>(mp_lighting->GetNumberOfLightsources()));
    std::shared_ptr<Texture2D> const transfer =
        mp_resources->Get2DTextures().FindOrCreate(i_mode.GetTransferFunctionTexture());
    program->Run(mp_fullScreenQuad, mp_volumeTexture, transfer, mp_entryTexture, mp_exitTexture, m_textureMatrix,
                 m_physicalBounds, i_mode.GetIlluminationMode() == DVRMode::IlluminationMode::Shaded,
                 i_mode.GetStepSizeFactor(), *mp_lighting);
}

} // namespace vek
