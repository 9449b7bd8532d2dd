/*
 * Turns a volume rendering mode into one run of a drawing program. The constructor takes and
 * checks what stays the same across modes: quad, volume, entry and exit textures, matrix, bounds,
 * resources and lighting. Each Visit overload then fetches its program from the cache by the
 * current light count, resolves the mode's textures through the resource library and runs the
 * program with both sets of inputs.
 */
#include "vek/gfx/RaycastDrawingProgramRunner.h"

#include "vek/gfx/BlendedDVRDrawingProgram.h"
#include "vek/gfx/BlendedDVRMode.h"
#include "vek/gfx/DVRDrawingProgram.h"
#include "vek/gfx/DVRMode.h"
#include "vek/gfx/ITexture.h"
#include "vek/gfx/Internal/RaycastArguments.h"
#include "vek/gfx/KnownPixelFormat.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/Texture3D.h"

#include <stdexcept>
#include <string>

namespace vek {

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
    // The checks read the members, because the pointer parameters have been moved from by now.
    if (!mp_fullScreenQuad)
        throw std::invalid_argument("ip_full_screen_quad cannot be null");
    CheckGrayscaleTexture(mp_volumeTexture.get(), "ip_volume_texture");
    CheckDepthTexture(mp_entryTexture.get(), "ip_entry_texture");
    CheckDepthTexture(mp_exitTexture.get(), "ip_exit_texture");
    CheckPhysicalBoundingBox(m_physicalBounds);
    // Both are dereferenced at every visit; refused here rather than crashing mid-frame.
    if (!mp_resources)
        throw std::invalid_argument("ip_resources cannot be null");
    if (!mp_lighting)
        throw std::invalid_argument("ip_lighting cannot be null");
}

void RaycastDrawingProgramRunner::Visit(DVRMode const& i_mode) const
{
    // The light count is read at every visit, so a lighting description whose number of lights has
    // changed gets the program for the new count.
    auto const program = mp_resources->GetProgramCache().GetProgram<DVRDrawingProgram>(
        static_cast<unsigned long>(mp_lighting->GetNumberOfLightsources()));
    // The local pointer keeps the texture alive until Run returns.
    std::shared_ptr<Texture2D> const transfer =
        mp_resources->Get2DTextures().FindOrCreate(i_mode.GetTransferFunctionTexture());
    // Entry and exit textures share one type, so the compiler would accept them swapped.
    program->Run(mp_fullScreenQuad, mp_volumeTexture, transfer, mp_entryTexture, mp_exitTexture, m_textureMatrix,
                 m_physicalBounds, i_mode.GetIlluminationMode() == DVRMode::IlluminationMode::Shaded,
                 i_mode.GetStepSizeFactor(), *mp_lighting);
}

// Follows the same path as the DVRMode overload, with a second transfer function and a 3D blend
// texture added.
void RaycastDrawingProgramRunner::Visit(BlendedDVRMode const& i_mode) const
{
    auto const program = mp_resources->GetProgramCache().GetProgram<BlendedDVRDrawingProgram>(
        static_cast<unsigned long>(mp_lighting->GetNumberOfLightsources()));
    std::shared_ptr<Texture2D> const transfer0 =
        mp_resources->Get2DTextures().FindOrCreate(i_mode.GetTransferFunctionTexture0());
    std::shared_ptr<Texture2D> const transfer1 =
        mp_resources->Get2DTextures().FindOrCreate(i_mode.GetTransferFunctionTexture1());
    std::shared_ptr<Texture3D> const blend = mp_resources->Get3DTextures().FindOrCreate(i_mode.GetBlendVolume());
    // Argument order matters: the two transfer textures have the same type, and so do the volume
    // and the blend texture, so a mix-up would still compile.
    program->Run(mp_fullScreenQuad, mp_volumeTexture, transfer0, transfer1, blend, mp_entryTexture, mp_exitTexture,
                 m_textureMatrix, m_physicalBounds, i_mode.GetIlluminationMode() == DVRMode::IlluminationMode::Shaded,
                 i_mode.GetStepSizeFactor(), *mp_lighting);
}

} // namespace vek
