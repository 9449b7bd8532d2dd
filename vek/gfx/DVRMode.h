#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/RaycastMode.h"
#include "vek/gfx/TextureReferences.h"

#include <cstdint>
#include <memory>

namespace vek {

class IImageSource;

// Ray casting through one transfer function, a one-row image (its texture is kept without mipmaps). Immutable.
class VEKGFX_EXPORT DVRMode : public RaycastMode
{
public:
    enum class IlluminationMode : std::int32_t
    {
        Shaded = 0,
        Unshaded = 1,
    };

    // Throws std::invalid_argument, in this order, for a factor not above 0, a null image and an image whose
    // height is not 1.
    DVRMode(std::shared_ptr<IImageSource> ip_transfer_function_image, IlluminationMode i_illumination_mode,
            double i_step_size_factor);

    void Accept(RaycastDrawingProgramRunner const& i_runner) const override;

    Texture2DReferenceBase<true> const& GetTransferFunctionTexture() const { return m_transferFunction; }
    IlluminationMode GetIlluminationMode() const { return m_illuminationMode; }
    double GetStepSizeFactor() const { return m_stepSizeFactor; }

private:
    IlluminationMode m_illuminationMode;
    double m_stepSizeFactor;
    Texture2DReferenceBase<true> m_transferFunction;
};

} // namespace vek
