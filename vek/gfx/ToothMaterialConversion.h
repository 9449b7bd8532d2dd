#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Color.h"

namespace vek {

// The Phong parameters the tooth shading derives from the one tooth colour; the colour's alpha is ignored.
namespace ToothMaterialConversion {

// 0.35 times red, green and blue, alpha 1.
VEKGFX_EXPORT Color GetAmbientColor(Color const& i_color);
// 0.6 times red, green and blue, alpha 1.
VEKGFX_EXPORT Color GetDiffuseColor(Color const& i_color);
// (0.1, 0.1, 0.1, 1) whatever the colour.
VEKGFX_EXPORT Color GetSpecularColor(Color const& i_color);
// 16 whatever the colour.
VEKGFX_EXPORT float GetSpecularPower(Color const& i_color);

} // namespace ToothMaterialConversion
} // namespace vek
