#pragma once

#include "VekGfxExport.h"

#include <memory>

namespace vek {

class ITexture;
template <typename T, std::size_t N> class Rect;

// The argument checks that the ray-casting programs and their runner share; each throws std::invalid_argument
// naming the argument.
VEKGFX_EXPORT void CheckGrayscaleTexture(ITexture const* ip_texture, char const* ip_name);
VEKGFX_EXPORT void CheckRGBA8Texture(ITexture const* ip_texture, char const* ip_name);
VEKGFX_EXPORT void CheckDepthTexture(ITexture const* ip_texture, char const* ip_name);
// A size of exactly 0 passes.
VEKGFX_EXPORT void CheckPhysicalBoundingBox(Rect<float, 3> const& i_box);

} // namespace vek
