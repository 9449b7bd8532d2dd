#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/DVRMode.h"
#include "vek/gfx/TextureReferences.h"

#include <memory>

namespace vek {

class IImageSource;
class IVolumeSource;

// Ray casting through two one-row transfer functions mixed per sample by a blend volume (textures kept
// without mipmaps). Immutable.
class VEKGFX_EXPORT BlendedDVRMode : public RaycastMode
{
public:
    // Throws std::invalid_argument, in this order, for a factor not above 0, a null first image or one whose
    // height is not 1, the same for the second image, and a null blend volume.
    BlendedDVRMode(std::shared_ptr<IImageSource> ip_transfer_function_image_0,
                   std::shared_ptr<IImageSource> ip_transfer_function_image_1,
                   std::shared_ptr<IVolumeSource> ip_blend_volume, DVRMode::IlluminationMode i_illumination_mode,
                   double i_step_size_factor);

    void Accept(RaycastDrawingProgramRunner const& i_runner) const override;

    Texture2DReferenceBase<true> const& GetTransferFunctionTexture0() const
    {
        return m_mode.GetTransferFunctionTexture();
    }
    Texture2DReferenceBase<true> const& GetTransferFunctionTexture1() const { return m_transferFunction1; }
    Texture3DReferenceBase<true> const& GetBlendVolume() const { return m_blendVolume; }
    DVRMode::IlluminationMode GetIlluminationMode() const { return m_mode.GetIlluminationMode(); }
    double GetStepSizeFactor() const { return m_mode.GetStepSizeFactor(); }

private:
    DVRMode m_mode;
    Texture2DReferenceBase<true> m_transferFunction1;
    Texture3DReferenceBase<true> m_blendVolume;
};

} // namespace vek
